/*
 * Builds a fixed-size page of program facts, with all its work done in the constructor. The
 * panel's own colours are set first, because the child widgets made after them take their colours
 * from the panel. Two read-only text boxes made by one helper stand side by side as a table, one
 * holding headings and the other their values. The controls that take the keyboard focus are kept
 * in a list for the caller, which has to link them into a tab order, since nothing here does so.
 */
#include "AboutPanel.h"

#include "LineControl.h"
#include "PictureSet.h"
#include "WidgetFontAsDefault.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

namespace corvane {

namespace {

QTextEdit* textColumn(const QString& name, const QStringList& lines, Qt::Alignment alignment, QWidget* parent)
{
    QTextEdit* text;
    {
        // The inner braces end this object's life as soon as the text box is constructed, before
        // any of the settings below.
        const WidgetFontAsDefault made(*parent);
        text = new QTextEdit(parent);
    }
    text->setObjectName(name);
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One entry stays one row: a wrapped value would push the later ones out of line with their
    // headings in the other box.
    text->setLineWrapMode(QTextEdit::NoWrap);
    text->setFocusPolicy(Qt::StrongFocus);
    text->document()->setDocumentMargin(0);
    // The document hands out a copy of its option, so the changed copy has to be set back to take
    // effect.
    QTextOption option = text->document()->defaultTextOption();
    option.setAlignment(alignment);
    text->document()->setDefaultTextOption(option);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    // On the panel's colour, so that the two boxes read as plain columns of text.
    text->viewport()->setAutoFillBackground(false);
    text->setAutoFillBackground(false);
    return text;
}

} // namespace

AboutPanel::AboutPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Frame3"));
    setAccessibleName(QStringLiteral("About"));
    setFrameShape(QFrame::NoFrame);
    setGeometry(8, 2, 423, 329);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QApplication::palette("QMenuBar").color(QPalette::Window));
    // Labels draw with WindowText and text boxes with Text; both roles get the same colour so that
    // all the words match.
    colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    colours.setColor(QPalette::Text, QApplication::palette().color(QPalette::WindowText));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Picture5"));
    banner->setGeometry(1, 7, 421, 148);
    banner->setPixmap(QPixmap::fromImage(PictureSet::TitleBanner()));
    banner->setToolTip(QStringLiteral("::Corvane"));
    banner->setAccessibleName(QStringLiteral("Corvane title banner"));
    QPalette bannerColours = banner->palette();
    // A label fills its ground from the Window role, so the Base colour is stored under that role.
    bannerColours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    banner->setPalette(bannerColours);
    banner->setAutoFillBackground(true);

    auto* rule =
        new LineControl(QLine(8, 160, 416, 160), 2, QApplication::palette().color(QPalette::Highlight), this);
    rule->setObjectName(QStringLiteral("Line7"));
    rule->setAccessibleName(QStringLiteral("Rule"));

    auto* headline =
        new QLabel(QStringLiteral(":: Final Fantasy 1 NES >> Character Select Screen Editor ::"), this);
    headline->setObjectName(QStringLiteral("Label10"));
    headline->setGeometry(16, 192, 393, 25);
    headline->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headline->setAccessibleName(headline->text());

    QTextEdit* labels = textColumn(QStringLiteral("TextLabel"),
                                   {QStringLiteral("Coded By"), QStringLiteral("Version"),
                                    QStringLiteral("E-Mail"), QStringLiteral("homepage")},
                                   Qt::AlignHCenter, this);
    labels->setGeometry(8, 256, 57, 65);
    labels->setAccessibleName(QStringLiteral("Program details, headings"));
    QTextEdit* info = textColumn(QStringLiteral("TextInfo"),
                                 {QStringLiteral("--> the Corvane developers"), QStringLiteral("--> Beta"),
                                  QStringLiteral("--> none given"), QStringLiteral("--> none yet")},
                                 Qt::AlignLeft, this);
    info->setGeometry(72, 256, 177, 65);
    info->setAccessibleName(QStringLiteral("Program details"));

    m_backButton = new QPushButton(QStringLiteral("Back"), this);
    m_backButton->setObjectName(QStringLiteral("BackButton"));
    // The bottom edge, 296 + 25 = 321, is level with that of the two columns, 256 + 65.
    m_backButton->setGeometry(360, 296, 57, 25);
    m_backButton->setAutoDefault(false);

    // Keyboard order, which the caller relies on: headings, values, then the button.
    m_focusChain = {labels, info, m_backButton};
}

QList<QWidget*> AboutPanel::focusChain() const
{
    return m_focusChain;
}

} // namespace corvane
