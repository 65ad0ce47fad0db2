// A source that climbs out of its folder to a header of another layer: what the rooted
// includes' check must refuse. Never compiled.
#include "../../../src/optimizer/redundancy.h"
