#pragma once

#include <QPushButton>
#include <QString>

class QFontMetrics;

// A flat button that shows a file path, cut in the middle of its folder where the button is too narrow,
// so that the file name stays in sight; it asks for the whole path's width and takes less.
class ElidedPathButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ElidedPathButton(QWidget* parent = nullptr);

    void setPath(const QString& path);
    QString path() const { return m_path; }
    // What the button shows of it now.
    QString shownPath() const { return m_shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The path as it fits into the width: the folder elided in its middle before the file name, and only
    // where even the name does not fit, the name in its middle.
    static QString elidedPath(const QFontMetrics& metrics, const QString& path, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textRoom() const;
    void refresh();

    QString m_path;
    QString m_shown;
};
