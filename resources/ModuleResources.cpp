#include "resources/ModuleResources.h"

#include <cstdint>

extern const uint8_t noteListBitmap[];
extern const uint32_t noteListBitmapSize;
extern const uint8_t noteListLargeBitmap[];
extern const uint32_t noteListLargeBitmapSize;

namespace {

const KQStringResource strings[] = {
    {100, u"Visual Presets"},
    {101, u"Open &Visual Presets"},
    {102, u"Folders"},
    {103, u"&Add To Presets..."},
    {104, u"&Organize Presets..."},
    {105, u"Save &Current Place"},
    {106, u"E&xport '%s'"},
    {107, u"&Scan '%s'"},
    {108, u"&New Folder..."},
    {109, u"&Play"},
    {110, u"&Delete"},
    {111, u"E&xport Preset..."},
    {112, u"&Edit..."},
    {113, u"&New"},
    {114, u"E&xport Folder..."},
    {115, u"&Save %s As..."},
    {116, u"Edit"},
    {117, u"Presets"},
};

} // namespace

const KQModuleResourceTable& PresetsModuleResources() {
    // Built on first use: the bitmap's size lives in another unit and is not a constant here.
    // One id, two sizes: the manager picks the one for the screen.
    static const KQBitmapResource bitmaps[] = {{107, noteListBitmapSize, noteListBitmap},
                                               {107, noteListLargeBitmapSize, noteListLargeBitmap}};
    static const KQModuleResourceTable table = {sizeof strings / sizeof strings[0], strings,
                                                sizeof bitmaps / sizeof bitmaps[0], bitmaps};
    return table;
}
