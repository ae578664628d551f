#pragma once

#include "RomEdits.h"
#include "TableSnapshot.h"

#include <string>

#include <vector>

namespace corvane {

// What a Save's look at the open file found against what the editor knows the file to hold (its table as
// loaded, or as the last Save wrote it): each finding is a question to the user before anything is
// written. Nothing found, nothing asked.
struct SaveFindings
{
    // The name leads to another file than the one known.
    bool replaced = false;
    // The file does not begin with the iNES signature, where the known one did or the file is another.
    bool headerLost = false;
    // The characters (0..3) whose records differ from the known table, in order.
    std::vector<int> differingCharacters;
    // The names of the places besides the table whose bytes differ from the known ones, in the order of
    // their offsets.
    std::vector<std::string> differingPlaces;

    static SaveFindings of(const TableSnapshot& known, const TableSnapshot& found);
    // The same over every place of `edits`: a place `known` has no bytes for is known to hold its bytes
    // as loaded.
    static SaveFindings of(const TableSnapshot& known, const TableSnapshot& found, const RomEdits& edits);

    // The known file's table changed by someone else: another program wrote into it, or copied another
    // file over it.
    bool tableChanged() const { return !replaced && !differingCharacters.empty(); }
    // The same for the other places.
    bool placesChanged() const { return !replaced && !differingPlaces.empty(); }
    bool any() const { return replaced || headerLost || tableChanged() || placesChanged(); }

    friend bool operator==(const SaveFindings&, const SaveFindings&) = default;
};

} // namespace corvane
