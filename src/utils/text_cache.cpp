/*
 * Allocates the full table of slots when a cache is constructed.
 */
#include "utils/text_cache.h"

TextCache::TextCache() : slots_(new Slot[kSlots]) {}

TextCache::~TextCache() = default;
