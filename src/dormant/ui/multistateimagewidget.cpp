/*
 * Maps state names to picture paths and shows the picture of the current state, building a new
 * view at each change. An SVG goes into a flat button as an icon that can be recoloured with the
 * theme, while other formats go into a label as a scaled pixmap. States are added first and then
 * chosen by name.
 */
#include "dormant/ui/multistateimagewidget.h"

#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

MultiStateImageWidget::MultiStateImageWidget(int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setHorizontalSpacing(0);
    m_layout->setVerticalSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    // The views are sized from size(), so the box has its final size before the first setState().
    setFixedSize(width, height);
}

void MultiStateImageWidget::addState(QString name, QString path)
{
    m_states.insert(name, path);
}

void MultiStateImageWidget::setState(QString name)
{
    // A new path given to the current state shows only after another state has been set in
    // between.
    if (!m_states.contains(name) || name == m_currentState)
        return;
    if (m_view) {
        UIHelper::ClearLayout(m_layout, false);
        m_view = nullptr;
    }
    m_currentState = name;
    const QString path = m_states.value(name);
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        auto* button = new QPushButton();
        button->setFlat(true);
        button->setContentsMargins(0, 0, 0, 0);
        // A picture drawn in the toolkit's #303030 turns white on a dark theme; other colours stay.
        StyleHelper::Link(button, [button, path]() {
            button->setIcon(StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030")));
        });
        button->setIconSize(size());
        m_view = button;
    } else {
        auto* label = new QLabel();
        // A picture that cannot be read leaves the box empty.
        const QPixmap picture(path);
        // The whole picture fits without distortion: 200 by 100 in a box of 100 by 100 becomes 100
        // by 50, centred.
        if (!picture.isNull())
            label->setPixmap(picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->setAlignment(Qt::AlignCenter);
        m_view = label;
    }
    m_layout->addWidget(m_view);
    // Sent last, so a handler already finds the new view and state name.
    emit stateChanged(name);
}
