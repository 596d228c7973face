// The product descriptors of the three finder bands, each defined beside its module's
// entry points (band/quillet, bandvariants/dovetine, bandvariants/harrowby).
#pragma once

#include "band/BandProduct.h"

const BandProduct& QuilletProduct();   // the image finder band, Brisquel
const BandProduct& DovetineProduct();  // the file finder band, Ferncastle
const BandProduct& HarrowbyProduct();  // the MP3 finder band
