#pragma once
// The functions of web_library.js as the C++ side calls them (browser
// build only). Strings are UTF-8; pointers point into the module's memory.

#include <cstdint>

extern "C" {
int rw_web_start();
// The game's screen: the canvas's size in CSS pixels.
void rw_web_screen(int* size_out);
void rw_web_frame_done();
// A picture was drawn (the first one marks the game's first picture).
void rw_web_picture_done();
// A picture was drawn, leaving out `waiting` sprites whose image is not there yet.
void rw_web_drawn(int waiting);
void rw_web_log(int level, const char* text);
// The decimal number `length` bytes at `text` as the nearest double
// (platform/decimal_text.h has read where it ends).
double rw_web_read_number(const char* text, int length);

// The canvas's size in device pixels; 0 while the context is lost, 2 for
// the first picture after the browser restored it (its textures are gone),
// else 1.
int rw_gl_begin(int* size_out);
void rw_gl_texture(int id, int width, int height, const std::uint8_t* rgba);
void rw_gl_forget_textures();
// Clears to the colour and draws the picture: vertex_count DrawVertex,
// index_count indices into them, and draw_count draws of five ints each
// (texture id or -1, blending 0 or 1, first index, index count, unread).
void rw_gl_frame(float r, float g, float b, const void* vertices, int vertex_count,
                 const std::uint32_t* indices, int index_count, const int* draws, int draw_count);

// The text of settings.json beside the page (malloc'd), or null when the
// page found none.
char* rw_web_settings();

// The images the page fetches after the first frame, one "file width
// height" line each (malloc'd), or null when it fetches none. At their
// arrival the page calls rw_web_later_arrived().
char* rw_web_later_images();

char* rw_prefs_load();
// kind 0: value is a decimal int, 1: text, 2: hex digits of any bytes.
int rw_prefs_set(const char* key, int kind, const char* value);
void rw_prefs_remove(const char* key);
void rw_prefs_clear();

// Starts a fetch; the page calls rw_web_http_done(client, id, ...) at its end.
void rw_http_start(void* client, int id, const char* method, const char* url, const char* body,
                   int body_length, double max_bytes, double timeout_ms);
// The client goes: its transfers are aborted and report nothing.
void rw_http_forget(void* client);

void rw_audio_open(void* device, int sample_rate);
void rw_audio_close();
}
