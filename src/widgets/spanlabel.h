#pragma once

#include <QLabel>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

// A label whose rich text is a line of plain runs and coloured spans, as a view's title is ("name <span
// style=\"color: #777777\">01:00:00</span>"), laid out as one line of formats. A label of rich text makes a
// text document of its own and parses and lays out its HTML four times over before it first shows, a
// twentieth of opening a record page. Any other text is the label's own, as `QLabel` shows it; `text()` is
// the text given either way.
class SpanLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setRichText(const QString& text);
    // Whether the text is laid out here as runs, not by the label.
    bool laysOutRuns() const { return m_runs; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The plain text and its coloured ranges of a line of runs, or false for any other text, and for one
    // whose white space rich text would fold.
    static bool parseRuns(const QString& text, QString* plain, QList<QTextLayout::FormatRange>* formats);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QTextLayout& laidOut() const;

    bool m_runs = false;
    QString m_plain;
    QList<QTextLayout::FormatRange> m_formats;
    mutable std::unique_ptr<QTextLayout> m_layout;
};
