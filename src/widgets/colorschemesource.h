#pragma once

#include <QObject>

// Where the System theme learns whether the desktop is dark. The program reads the platform;
// tests switch a simulated one.
class ColorSchemeSource : public QObject
{
    Q_OBJECT
public:
    explicit ColorSchemeSource(QObject* parent = nullptr) : QObject(parent) {}
    virtual bool isDark() const = 0;

signals:
    // Emitted only when the scheme really flips between light and dark.
    void colorSchemeChanged();
};

class SimulatedColorScheme : public ColorSchemeSource
{
    Q_OBJECT
public:
    explicit SimulatedColorScheme(bool dark = false, QObject* parent = nullptr);
    bool isDark() const override { return m_dark; }
    void setDark(bool dark);

private:
    bool m_dark;
};
