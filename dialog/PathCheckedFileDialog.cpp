/*
 * Puts a folder check in front of QFileDialog's own acceptance, so that a name whose folder is
 * missing never reaches the base class.
 */
#include "PathCheckedFileDialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace corvane {

PathCheckedFileDialog::PathCheckedFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption)
{
}

void PathCheckedFileDialog::accept()
{
    if (m_pathMustExist) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.constFirst());
            // Only the folder is tested, not the file: "new.sav" in an existing folder passes.
            if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1\nFolder not found.\nPlease verify the correct path was given.")
                                         .arg(QDir::toNativeSeparators(chosen.absolutePath())));
                return;
            }
        }
    }
    QFileDialog::accept();
}

} // namespace corvane
