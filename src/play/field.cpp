/*
 * Forgets the segment's collision areas before the base class disposes the segment.
 */
#include "play/field.h"

void Field::Dispose() {
  areas.clear();
  Sprite::Dispose();
}
