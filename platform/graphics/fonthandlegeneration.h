// The count of font handles that fonts have made or adopted, kept apart
// from font.h so that the few callers that key caches by it stay the only
// ones that include it.
#pragma once

// GDI hands a deleted handle's value out again for a later object, so a
// cache keyed by a font handle keeps this number beside it: a handle of the
// same value made since is another font. Raised by TFont whenever it makes
// a handle from its settings or adopts one.
unsigned FontHandleGeneration();
