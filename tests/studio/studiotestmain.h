#pragma once

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Runs a test class with the application-data location in a temporary HOME, so the model makes its folders
// there and never in the user's own. One model per process: each program that builds one is its own test.
#define SIGMORA_STUDIO_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!home.isValid()) {                                                                                         \
            std::fprintf(stderr, "No temporary home: %s\n", qPrintable(home.errorString()));                           \
            return 1;                                                                                                  \
        }                                                                                                              \
        qputenv("HOME", home.path().toLocal8Bit());                                                                    \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QGuiApplication app(argc, argv);                                                                               \
        QGuiApplication::setOrganizationName(QStringLiteral("SigmoraTest"));                                           \
        QGuiApplication::setApplicationName(QStringLiteral(#TestClass));                                               \
        TestClass test;                                                                                                \
        const int result = QTest::qExec(&test, argc, argv);                                                            \
        QDir::setCurrent(QDir::tempPath());                                                                            \
        return result;                                                                                                 \
    }
