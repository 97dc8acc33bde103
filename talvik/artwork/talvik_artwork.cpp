// The annunciator's artwork tool: draws bitmap 1000 into the folder it is given.

#include "artwork.h"
#include "talvik_bitmaps.h"

int main(int argc, char** argv) { return artwork::run(argc, argv, talvik_art::talvik_bitmaps()); }
