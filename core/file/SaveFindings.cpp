/*
 * Compares the snapshot of an open file with the one the editor knows and collects the differences
 * as findings; the longer of() starts from the shorter one's result and adds the places outside
 * the table.
 */
#include "SaveFindings.h"

namespace corvane {

SaveFindings SaveFindings::of(const TableSnapshot& known, const TableSnapshot& found)
{
    SaveFindings findings;
    findings.replaced = found.identity != known.identity;
    // A headerless file the user chose to load is no news; one that lost its header since is.
    findings.headerLost = !found.hasInesSignature && (findings.replaced || known.hasInesSignature);
    findings.differingCharacters = found.charactersDifferingFrom(known);
    return findings;
}

SaveFindings SaveFindings::of(const TableSnapshot& known, const TableSnapshot& found, const RomEdits& edits)
{
    SaveFindings findings = of(known, found);
    for (const RomPlace& place : edits.places()) {
        // The table's differences are already listed by character.
        if (place.offset == CharacterSelectTable::Offset)
            continue;
        const std::vector<std::uint8_t>* knownBytes = known.bytesAt(place.offset);
        const std::vector<std::uint8_t>* foundBytes = found.bytesAt(place.offset);
        // A place missing from `found` counts as differing.
        if (!foundBytes || *foundBytes != (knownBytes ? *knownBytes : place.loaded))
            findings.differingPlaces.push_back(place.name);
    }
    return findings;
}

} // namespace corvane
