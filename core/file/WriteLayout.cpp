/*
 * Runs a TableSave's open and write back to back; a failed open is returned without attempting the
 * write.
 */
#include "WriteLayout.h"

#include "TableSave.h"

namespace corvane {

LayoutResult WriteLayout(const std::filesystem::path& path, const ScreenLayout& layout, SystemCalls& calls)
{
    TableSave save(layout, calls);
    if (LayoutResult opened = save.open(path); !opened)
        return opened;
    return save.write();
}

} // namespace corvane
