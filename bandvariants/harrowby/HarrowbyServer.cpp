// Harrowby's entry points (platform/com/InprocServer.h) hand out the band of its product.
#include "band/BandModule.h"
#include "band/BandProducts.h"

const InprocServerClass& ThisServerClass() {
    return BandServerClass<HarrowbyProduct>();
}
