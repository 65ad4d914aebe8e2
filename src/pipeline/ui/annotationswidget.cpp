/*
 * Shows the lines of a text file as buttons and lets the user edit that file as plain text.
 * rebuild reads the file and fills both the editor and the button list, and setEditingMode decides
 * which of the two is visible. save writes the editor's text, leaves editing mode and rebuilds, so
 * the buttons come from what the file now holds. Clicking a button emits callAnnotation.
 */
#include "pipeline/ui/annotationswidget.h"

#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

AnnotationsWidget::AnnotationsWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    m_editor = new QPlainTextEdit(this);
    m_list = new NScrollViewer(Qt::Vertical, this);
    m_list->setTransparentBackground(false);
    // Tab goes from the tabs straight to the buttons: the list around them is no stop, it would show nothing
    m_list->getScrollArea()->setFocusPolicy(Qt::NoFocus);
    m_editButton = new QPushButton(tr("Edit"), this);
    m_saveButton = new QPushButton(tr("Save"), this);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("subtext"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    // Editor and list share one grid cell, as do the two buttons below; setEditingMode shows one
    // of each pair at a time.
    grid->addWidget(m_editor, 0, 0);
    grid->addWidget(m_list, 0, 0);
    grid->addWidget(m_errorLabel, 1, 0);
    grid->addWidget(m_saveButton, 2, 0, Qt::AlignRight);
    grid->addWidget(m_editButton, 2, 0, Qt::AlignRight);
    grid->setRowStretch(0, 100);

    connect(m_editButton, &QPushButton::clicked, this, [this]() { setEditingMode(true); });
    connect(m_saveButton, &QPushButton::clicked, this, [this]() { save(); });

    setEditingMode(false);
    rebuild();
}

QString AnnotationsWidget::defaultText()
{
    return tr("Начало") + QStringLiteral("\r\n") + tr("Конец");
}

void AnnotationsWidget::setEditingMode(bool on)
{
    m_editing = on;
    m_editor->setVisible(on);
    m_saveButton->setVisible(on);
    m_list->setVisible(!on);
    m_editButton->setVisible(!on);
}

void AnnotationsWidget::enableUsage(bool on)
{
    // Only the list is switched off; the text can still be edited and saved.
    m_list->setEnabled(on);
}

void AnnotationsWidget::showError(const QString& text)
{
    m_error = text;
    m_errorLabel->setText(text);
    m_errorLabel->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        GlobalConsole::writeItem(text, QStringLiteral("Annotations"));
}

void AnnotationsWidget::save()
{
    QFile file(FileName);
    // The write may only fill a buffer, so the flush is part of the test: a full disk can show up
    // there first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(m_editor->toPlainText().toUtf8()) < 0 || !file.flush()) {
        // the typed list stays in the editor, so nothing is lost to a failed write
        showError(tr("The annotation list could not be saved to \"%1\": %2").arg(FileName, file.errorString()));
        return;
    }
    // The file is closed first because rebuild opens it again by name.
    file.close();
    setEditingMode(false);
    rebuild();
}

void AnnotationsWidget::rebuild()
{
    // A button may be the sender of the click that led here, so it is hidden and detached now but
    // deleted later by the event loop.
    for (QPushButton* button : std::as_const(m_buttons)) {
        button->hide();
        button->setParent(nullptr);
        button->deleteLater();
    }
    m_buttons.clear();
    m_list->clear();
    // The old message goes before the file is read, so that a new read error stays visible.
    showError(QString());

    QString text;
    bool writeDefault = true;
    QFile file(FileName);
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            text = QString::fromUtf8(file.readAll()).trimmed();
            file.close();
        } else {
            // an unreadable list is the user's: show the default one, but never write over it
            writeDefault = false;
            showError(tr("The annotation list \"%1\" cannot be read: %2").arg(FileName, file.errorString()));
        }
    }
    // A missing file, or one with nothing but white space, gets the default list written to disk,
    // so saving an empty list brings the default back.
    if (text.isEmpty()) {
        text = defaultText();
        if (writeDefault) {
            QFile out(FileName);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(text.toUtf8());
        }
    }
    m_editor->setPlainText(text);

    const QString addText = tr("Add annotation");
    for (const QString& line : TextHelper::splitAndTrim(text, QStringLiteral("\n"))) {
        auto* button = new QPushButton(line);
        StyleHelper::SetButtonIcon(button, QStringLiteral(":/resources/icons/label.svg"), QStringLiteral("#FFF"));
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left }"));
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(addText + QStringLiteral(" '") + line + QStringLiteral("'"));
        // The line is captured by value, as the loop variable is gone when a click comes. The
        // signal carries the result of TextHelper::translit, not the button's own text.
        connect(button, &QPushButton::clicked, this, [this, line]() { emit callAnnotation(TextHelper::translit(line)); });
        m_buttons.append(button);
        m_list->add(button);
    }
}
