// The engine instruments' bitmaps: six dials, two covers and three needles.

#include "engine_bitmaps.h"

int main(int argc, char** argv) {
    std::vector<artwork::BitmapSpec> bitmaps;
    for (auto&& part : {engine_art::needle_bitmaps(), engine_art::arc_dial_bitmaps(),
                        engine_art::oil_bitmaps(), engine_art::fuel_temperature_bitmaps()}) {
        bitmaps.insert(bitmaps.end(), part.begin(), part.end());
    }
    return artwork::run(argc, argv, bitmaps);
}
