#pragma once

#include "records/montagechannel.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class MenuButton;
class QHBoxLayout;
class QRadioButton;
class SignalGraphic;

// One montage the selector offers: its menu text and channels (none for the recorded channels).
struct MontageEntry
{
    QString name;
    QList<MontageChannel> channels;
};

// A menu button that switches a signal plot between the recorded channels and a bipolar EEG
// montage, offered only when the channel names hold a complete built-in 10-20 set.
class VisualMontageSelectorButton : public QWidget
{
    Q_OBJECT
public:
    explicit VisualMontageSelectorButton(QWidget* parent = nullptr);

    void setGraphic(SignalGraphic* graphic);
    void setChannels(QList<QString> names);

    QList<MontageEntry> entries() const { return m_entries; }
    MenuButton* menuButton() const { return m_button; }
    QList<QRadioButton*> radioButtons() const { return m_radios; }

    // The set names matched to their positions in names; empty when a set name is missing.
    static QMap<QString, int> match(const QList<QString>& names);

signals:
    void montaged();

private:
    void apply(int entry);

    QPointer<SignalGraphic> m_graphic;
    QList<MontageEntry> m_entries;
    MenuButton* m_button = nullptr;
    QList<QRadioButton*> m_radios;
    QHBoxLayout* m_layout = nullptr;
};
