#pragma once

#include "core/languagecontext.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Runs a test class in English, in the light theme (with the dark one registered), with the application-data
// location in a temporary HOME, so a studio model made by the test keeps its folders there.
#define SIGMORA_VIEW_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!home.isValid()) {                                                                                         \
            std::fprintf(stderr, "No temporary home: %s\n", qPrintable(home.errorString()));                           \
            return 1;                                                                                                  \
        }                                                                                                              \
        qputenv("HOME", home.path().toLocal8Bit());                                                                    \
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());                                               \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QApplication app(argc, argv);                                                                                  \
        QApplication::setOrganizationName(QStringLiteral("SigmoraTest"));                                             \
        QApplication::setApplicationName(QStringLiteral(#TestClass));                                                  \
        LanguageContext::setLanguage(QStringLiteral("en-US"));                                                         \
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));          \
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));            \
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));                                                 \
        TestClass test;                                                                                                \
        const int result = QTest::qExec(&test, argc, argv);                                                            \
        QDir::setCurrent(QDir::tempPath());                                                                            \
        return result;                                                                                                 \
    }
