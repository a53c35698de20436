// SPDX-License-Identifier: MIT
#include "resources/ModuleResources.h"

#include <cstdint>

extern const uint8_t noteListBitmap[];
extern const uint32_t noteListBitmapSize;
extern const uint8_t noteListLargeBitmap[];
extern const uint32_t noteListLargeBitmapSize;

namespace {

// The comment above each text tells translators where the text appears; the template of the
// language packs carries it to them (cmake/StringTableToPot.cmake).
const KQStringResource strings[] = {
    // the bar's caption: the title of the floating bar's window and of the host's area
    {100, u"Visual Presets"},
    // the item the bar adds to the host's Tools menu; it shows the bar
    {101, u"Open &Visual Presets"},
    // the tooltip of the folder list
    {102, u"Folders"},
    // the Edit button's menu and the bar's own menu: add what plays now to the shown folder
    {103, u"&Add To Presets..."},
    // the Edit button's menu and the bar's own menu: open the organizer of folders and presets
    {104, u"&Organize Presets..."},
    // the Edit button's menu: save what plays now, and where it stands, as a preset
    {105, u"Save &Current Place"},
    // the Edit button's menu: export the shown folder, whose name stands for %s
    {106, u"E&xport '%s'"},
    // the Edit button's menu: scan the shown folder, whose name stands for %s
    {107, u"&Scan '%s'"},
    // the bar's own menu (a right click beside the lists): make a new folder
    {108, u"&New Folder..."},
    // a preset's menu (a right click on it): play the preset
    {109, u"&Play"},
    // a preset's menu and a folder's menu: delete the preset, or the folder
    {110, u"&Delete"},
    // a preset's menu: export the preset to a playlist file
    {111, u"E&xport Preset..."},
    // a preset's menu (edit the preset) and a folder's menu (rename the folder)
    {112, u"&Edit..."},
    // a folder's menu: make a new folder
    {113, u"&New"},
    // a folder's menu: export the folder to a playlist file
    {114, u"E&xport Folder..."},
    // a folder's menu: save what plays now into this folder, %s being its title
    {115, u"&Save %s As..."},
    // the caption of the button beside the folder list, which opens its menu
    {116, u"Edit"},
    // the name screen readers give the preset list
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
