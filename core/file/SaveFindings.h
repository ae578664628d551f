#pragma once

#include "TableSnapshot.h"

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

    static SaveFindings of(const TableSnapshot& known, const TableSnapshot& found);

    // The known file's table changed by someone else: another program wrote into it, or copied another
    // file over it.
    bool tableChanged() const { return !replaced && !differingCharacters.empty(); }
    bool any() const { return replaced || headerLost || tableChanged(); }

    friend bool operator==(const SaveFindings&, const SaveFindings&) = default;
};

} // namespace corvane
