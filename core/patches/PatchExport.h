#pragma once

#include "LayoutResult.h"
#include "RomEdits.h"
#include "RomImage.h"
#include "ScreenLayout.h"
#include "SystemCalls.h"
#include "TableSnapshot.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvane {

// The patch that turns the ROM as it was loaded into the ROM as Save would write it now.
class PatchExport
{
public:
    enum class Format
    {
        Ips,
        Bps,
    };

    // Reads the file at `rom` as it is now. Its source is the file as loaded, recognised by `asLoaded`:
    // either the file itself, or, after a Save, the file holding the table that Save wrote (`known`, the
    // table the file is known to hold) with the table it had at Load put back. A file changed in any
    // other way since is refused, a byte of the table the editor does not use included, as are a layout
    // Save would refuse (with Save's words) and a layout that changes nothing. Only the table's bytes can
    // differ, so the patch holds no other byte.
    static LayoutResult make(const std::filesystem::path& rom, const RomImage::Fingerprint& asLoaded,
                             const TableBytes& known, const ScreenLayout& layout, Format format,
                             std::vector<std::uint8_t>& patch, SystemCalls& calls = SystemCalls::real());
    // The same over every place of the edits: a Save since the load may have written any of them (`known`
    // holds what the file is known to hold at each; a place it has no bytes for, as loaded). The patch
    // holds the bytes of every place that differ, one IPS record a run of them.
    static LayoutResult make(const std::filesystem::path& rom, const RomImage::Fingerprint& asLoaded,
                             const TableSnapshot& known, const ScreenLayout& layout,
                             const EditsAgainst& edits, Format format, std::vector<std::uint8_t>& patch,
                             SystemCalls& calls = SystemCalls::real());
};

} // namespace corvane
