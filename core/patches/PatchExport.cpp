#include "PatchExport.h"

#include "BpsPatch.h"
#include "EncodedTable.h"
#include "IpsPatch.h"

namespace corvane {

LayoutResult PatchExport::make(const std::filesystem::path& rom, const RomImage::Fingerprint& asLoaded,
                               const TableBytes& known, const ScreenLayout& layout, Format format,
                               std::vector<std::uint8_t>& patch, SystemCalls& calls)
{
    const EncodedTable encoded = EncodedTable::encode(layout);
    if (!encoded.ok())
        return LayoutResult::failure(encoded.refusal(rom));

    RomImage now;
    if (LayoutResult read = RomImage::read(rom, now, calls); !read)
        return read;
    RomImage source = now;
    if (source.fingerprint() != asLoaded) {
        // A Save since the load changed the table alone, into the one it wrote; anything else is another
        // file by now, or another program's change.
        source.setTable(asLoaded.table);
        if (now.table() != known || source.fingerprint() != asLoaded)
            return LayoutResult::failure(
                "\"" + rom.string() +
                "\" has changed since it was loaded, and not only by a Save: a patch made from it would not "
                "fit the file as it was loaded. Load the file again to make a patch against it as it is "
                "now.");
    }
    // What Save would write: the layout's bytes into the table the file holds now.
    RomImage target = now;
    target.setTable(encoded.appliedTo(now.table()));
    if (target.bytes() == source.bytes())
        return LayoutResult::failure(
            "The layout leaves every byte of \"" + rom.string() +
            "\" as it was loaded: a patch would change nothing, so none was written.");

    if (format == Format::Bps) {
        patch = BpsPatch::make(source.bytes(), target.bytes());
        return LayoutResult::success();
    }
    // Only the table differs, far below the 16 MiB that IPS reaches.
    return IpsPatch::make(source.bytes(), target.bytes(), patch);
}

} // namespace corvane
