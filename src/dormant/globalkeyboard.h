#pragma once

#include <QObject>

// A process-wide relay through which any part of a program announces key presses and releases to every
// listener. The operations of a system-wide keyboard hook are kept, but install nothing.
class GlobalKeyboard : public QObject
{
    Q_OBJECT
public:
    static GlobalKeyboard* Instance();

    static void emitKeyPressed(Qt::Key key);
    static void emitKeyReleased(Qt::Key key);
    static void Install();
    static void Uninstall();
    static bool IsInstalled();

    bool isInstalled() const { return false; }
    bool setInstalled(bool) { return false; }

signals:
    void keyPressedRaw(quint32 key);
    void keyPressed(Qt::Key key);
    void keyReleasedRaw(quint32 key);
    void keyReleased(Qt::Key key);

private:
    GlobalKeyboard() = default;
};
