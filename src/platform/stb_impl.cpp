// The one translation unit that compiles stb_image and stb_image_write
// (PNG decoding and encoding: the icon cache, screenshots). Every other file
// includes the headers without the implementation macros.

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
