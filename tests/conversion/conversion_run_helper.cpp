// One encoding or decoding run over the files given with the real components, in a process of
// its own, so that a test can kill it in the middle:
//
//     conversion_run_helper encode|decode <input>...
//
// Each run converts three files at once. Prints "progress" once the shown file has made
// progress, and at the end "done" or "failed: <reason>".

#include "MemorySettingsStore.h"
#include "ScriptedMessageBoxes.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "conversion/ConversionTexts.h"
#include "conversion/EncodingRun.h"
#include "conversion/EncodingSettings.h"
#include "project/ProjectList.h"
#include "state/AppState.h"
#include "state/MainControls.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tf;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("encode") && args[1] != QLatin1String("decode"))) {
        std::fputs("usage: conversion_run_helper encode|decode <input>...\n", stderr);
        return 2;
    }
    state::AppState state;
    state::MainControls controls;
    project::ProjectList list;
    platform::ScriptedMessageBoxes messages;
    platform::MemorySettingsStore store;
    conversion::EncodingSettings settings{store, QStringLiteral("Tunefold")};
    conversion::EncodingRun encoding{
        state, controls, list, [] { return std::make_unique<codec::Mp3Encoder>(); }, settings, messages};
    encoding.setFilesAtOnce(3);
    conversion::ConversionRun decoding{
        conversion::ConversionKind::decoding(
            [] { return std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory()); }),
        state, controls, list, messages};
    decoding.setFilesAtOnce(3);
    for (int i = 2; i < args.size(); ++i) {
        list.append(args[i]);
        list.setSelected(list.count() - 1, true);
    }
    list.setCurrentIndex(0);

    bool told = false;
    const auto tell = [&told, &controls] {
        if (told || controls.progressValue() <= 0)
            return;
        told = true;
        std::fputs("progress\n", stdout);
        std::fflush(stdout);
    };
    QObject::connect(&controls, &state::MainControls::changed, tell);

    conversion::ConversionRun& run =
        args[1] == QLatin1String("encode") ? static_cast<conversion::ConversionRun&>(encoding) : decoding;
    run.run();
    const QString failure = run.lastFailure();
    std::fputs(failure.isEmpty() ? "done\n" : qPrintable(QStringLiteral("failed: ") + failure + '\n'),
               stdout);
    return failure.isEmpty() ? 0 : 1;
}
