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

} // namespace corvane
