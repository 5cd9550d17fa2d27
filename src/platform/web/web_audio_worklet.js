// The game's sound output on the browser's audio thread (the site's
// audio-worklet.js). The mixer stays in the module on the page's main thread;
// it posts blocks of interleaved stereo samples here. Each block played is
// posted back, empty, and the page fills it again, so the page's first
// blocks are all the samples ever queued: the latency it chose, which a
// late page shortens for a moment (silence fills the gap) but never grows.
'use strict';

class RopewickOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];  // Float32Arrays, left and right interleaved
    this.at = 0;       // frames of blocks[0] already played
    this.port.onmessage = (e) => { this.blocks.push(e.data); };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const n = left.length;
    let i = 0;
    while (i < n && this.blocks.length > 0) {
      const block = this.blocks[0];
      const take = Math.min(n - i, block.length / 2 - this.at);
      for (let k = 0; k < take; k++) {
        left[i + k] = block[2 * (this.at + k)];
        right[i + k] = block[2 * (this.at + k) + 1];
      }
      i += take;
      this.at += take;
      if (this.at * 2 === block.length) {
        this.blocks.shift();
        this.at = 0;
        this.port.postMessage(block, [block.buffer]);
      }
    }
    for (; i < n; i++) left[i] = right[i] = 0;
    return true;
  }
}

registerProcessor('ropewick-output', RopewickOutput);
