/*
 * Derives two images from the file on disk, the ROM as loaded and the ROM as a save would leave
 * it, and hands the pair to the chosen patch format. The table-only make() wraps its layout in an
 * edits function and calls the general one. That one checks the layout, reads the file, settles
 * the source, writes the target and encodes last.
 */
#include "PatchExport.h"

#include "BpsPatch.h"
#include "EncodedTable.h"
#include "IpsPatch.h"

#include <algorithm>

namespace corvane {

LayoutResult PatchExport::make(const std::filesystem::path& rom, const RomImage::Fingerprint& asLoaded,
                               const TableBytes& known, const ScreenLayout& layout, Format format,
                               std::vector<std::uint8_t>& patch, SystemCalls& calls)
{
    TableSnapshot knownFile;
    knownFile.table = known;
    const EncodedTable encoded = EncodedTable::encode(layout);
    // Runs later with the table just read from the file, so entries the layout has no byte for
    // keep what the file holds.
    const auto tableOnly = [&](const TableBytes& tableNow) {
        RomEdits edits;
        (void)edits.put(RomEdits::tablePlace(asLoaded.table, encoded.appliedTo(tableNow)));
        return edits;
    };
    return make(rom, asLoaded, knownFile, layout, tableOnly, format, patch, calls);
}

LayoutResult PatchExport::make(const std::filesystem::path& rom, const RomImage::Fingerprint& asLoaded,
                               const TableSnapshot& known, const ScreenLayout& layout,
                               const EditsAgainst& edits, Format format, std::vector<std::uint8_t>& patch,
                               SystemCalls& calls)
{
    // Serves only as a check here, made before the file is read; the bytes to write come from
    // `edits`.
    const EncodedTable encoded = EncodedTable::encode(layout);
    if (!encoded.ok())
        return LayoutResult::failure(encoded.refusal(rom));

    RomImage now;
    if (LayoutResult read = RomImage::read(rom, now, calls); !read)
        return read;
    const std::string quoted = "\"" + rom.string() + "\"";
    const RomEdits places = edits(now.table());
    // While the fingerprint still matches, the file itself is the source and no loaded bytes need
    // putting back.
    RomImage source = now;
    if (source.fingerprint() != asLoaded) {
        // A Save since the load changed its places alone, into what it wrote; anything else is another
        // file by now, or another program's change.
        if (LayoutResult fits = source.putLoaded(places, quoted); !fits)
            return fits;
        // The table is compared whole here, so the loop below passes over its place.
        bool asKnown = now.table() == known.table;
        for (const RomPlace& place : places.places()) {
            if (place.offset == CharacterSelectTable::Offset)
                continue;
            const std::vector<std::uint8_t>* knownBytes = known.bytesAt(place.offset);
            const std::vector<std::uint8_t>& expected = knownBytes ? *knownBytes : place.loaded;
            asKnown = asKnown && std::equal(expected.begin(), expected.end(),
                                            now.bytes().begin() + std::ptrdiff_t(place.offset));
        }
        // Both tests count: asKnown judges the places as the file holds them now, which `source`
        // no longer shows once the loaded bytes are in it.
        if (!asKnown || source.fingerprint() != asLoaded)
            return LayoutResult::failure(
                "\"" + rom.string() +
                "\" has changed since it was loaded, and not only by a Save: a patch made from it would not "
                "fit the file as it was loaded. Load the file again to make a patch against it as it is "
                "now.");
    }
    // What Save would write: every place's bytes into the file as it is now.
    RomImage target = now;
    if (LayoutResult fits = target.write(places, quoted); !fits)
        return fits;
    // Compared with the loaded image, not with `now`: right after a Save the target can equal the
    // file and still differ from what was loaded.
    if (target.bytes() == source.bytes())
        return LayoutResult::failure(
            "The layout leaves every byte of \"" + rom.string() +
            "\" as it was loaded: a patch would change nothing, so none was written.");

    if (format == Format::Bps) {
        patch = BpsPatch::make(source.bytes(), target.bytes());
        return LayoutResult::success();
    }
    // Only the places differ, each below the 16 MiB that IPS reaches or refused by it.
    return IpsPatch::make(source.bytes(), target.bytes(), patch);
}

} // namespace corvane
