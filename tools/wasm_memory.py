#!/usr/bin/env python3
"""Moves a WebAssembly module's static data out of it: writes OUT.wasm, the
module without its data section (its code and everything else byte for
byte), and OUT.memory, the data for the page to write into the module's
memory after instantiation and before anything in it runs.

The browser build's page carries the data (cmake/WebShell.cmake): its bytes
then arrive while the module's own request waits for its answer, instead of
inside the module after it.

OUT.memory is text, one line per run of data: the run's address in
decimal, a space, and its bytes, each printable ASCII byte but '<' as
itself and every other byte b as the character U+0100 + b (two bytes of
UTF-8). A byte stays a byte's width apart from its neighbours, so the page's
compression finds the repeats in the data as it would in the raw bytes
(base64 hides most of them). Runs of 16 or more zero bytes are left out:
the memory starts zeroed.

Only what the page can do before the module runs is accepted: active
segments of memory 0 at constant addresses, no start function, no data
count section (bulk-memory instructions name segments). Anything else
stops the script.

Usage: tools/wasm_memory.py IN.wasm OUT.wasm OUT.memory
       tools/wasm_memory.py --bytes FILE OUT.text START:SIZE...
(the second form writes those bytes of FILE, one run after another, as
characters the same way, without addresses: the first package's files
that are neither text nor compressed already, WebShell.cmake).
"""

import sys

ZERO_GAP = 16


def leb(data, at, signed=False):
    """The LEB128 number at data[at] (signed: two's complement) and where it ends."""
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            if signed and byte & 0x40:
                value -= 1 << shift
            return value, at


def fail(text):
    sys.exit(f"tools/wasm_memory.py: {text}")


def sections(module):
    if module[:8] != b"\0asm\1\0\0\0":
        fail("not a WebAssembly module (version 1)")
    at = 8
    while at < len(module):
        kind = module[at]
        size, body = leb(module, at + 1)
        if body + size > len(module):
            fail(f"section {kind} runs past the end of the module")
        yield kind, at, body, body + size
        at = body + size


def segments(module, start, end):
    count, at = leb(module, start)
    for _ in range(count):
        flags, at = leb(module, at)
        if flags == 2:
            memory, at = leb(module, at)
            if memory != 0:
                fail("a data segment of a memory other than the first")
        elif flags != 0:
            fail("a passive data segment (the page can write only active ones)")
        if module[at] != 0x41:
            fail("a data segment whose address is not an i32 constant")
        address, at = leb(module, at + 1, signed=True)
        if module[at] != 0x0B:
            fail("a data segment whose address is more than a constant")
        size, at = leb(module, at + 1)
        if address < 0 or at + size > end:
            fail("a data segment out of bounds")
        yield address, module[at:at + size]
        at += size
    if at != end:
        fail("the data section has bytes after its segments")


def runs(address, data):
    """Splits data at address into runs without long stretches of zeros."""
    at, n = 0, len(data)
    while at < n:
        while at < n and data[at] == 0:
            at += 1
        if at == n:
            return
        end = at
        while end < n:
            if data[end] != 0:
                end += 1
                continue
            zeros = end
            while zeros < n and data[zeros] == 0:
                zeros += 1
            if zeros - end >= ZERO_GAP or zeros == n:
                break
            end = zeros
        yield address + at, data[at:end]
        at = end


def encode(data):
    out = []
    for b in data:
        if 0x20 <= b < 0x7F and b != 0x3C:
            out.append(chr(b))
        else:
            out.append(chr(0x100 + b))
    return "".join(out)


def encode_file_runs(argv):
    with open(argv[2], "rb") as f:
        data = f.read()
    out = []
    for run in argv[4:]:
        start, _, size = run.partition(":")
        if not start.isdigit() or not size.isdigit() or int(start) + int(size) > len(data):
            fail(f"{argv[2]}: no bytes {run} in it")
        out.append(encode(data[int(start):int(start) + int(size)]))
    with open(argv[3], "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))


def main(argv):
    if len(argv) >= 4 and argv[1] == "--bytes":
        encode_file_runs(argv)
        return
    if len(argv) != 4:
        sys.exit("usage: tools/wasm_memory.py IN.wasm OUT.wasm OUT.memory\n"
                 "       tools/wasm_memory.py --bytes FILE OUT.text START:SIZE...")
    with open(argv[1], "rb") as f:
        module = f.read()
    kept, lines, found = [module[:8]], [], False
    for kind, at, start, end in sections(module):
        if kind == 8:
            fail("the module has a start function, which would run before the page writes its data")
        if kind == 12:
            fail("the module has a data count section (bulk-memory instructions refer to segments)")
        if kind == 11:
            if found:
                fail("two data sections")
            found = True
            for address, data in segments(module, start, end):
                for run_at, run in runs(address, data):
                    lines.append(f"{run_at} {encode(run)}")
            continue
        kept.append(module[at:end])
    with open(argv[2], "wb") as f:
        f.write(b"".join(kept))
    with open(argv[3], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv)
