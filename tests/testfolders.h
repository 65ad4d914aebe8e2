// The folders a test reads. The build writes them into a small file of each test program, so the test's own
// objects name no folder of their clone and the compiler cache serves them to every clone.
#pragma once

#include <QString>

extern const char sigmoraTestSourceDir[];
extern const char sigmoraTestDataDir[];
extern const char sigmoraFixturesDir[];

#define SIGMORA_TEST_SOURCE_DIR QString::fromUtf8(sigmoraTestSourceDir)
#define SIGMORA_TEST_DATA_DIR QString::fromUtf8(sigmoraTestDataDir)
#define SIGMORA_FIXTURES_DIR QString::fromUtf8(sigmoraFixturesDir)
