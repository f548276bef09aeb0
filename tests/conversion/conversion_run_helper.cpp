// One encoding or decoding run over one file with the real components, in a process of its
// own, so that a test can kill it in the middle:
//
//     conversion_run_helper encode|decode <input>
//
// Prints "progress" once the component has reported progress, and at the end "done" or
// "failed: <reason>".

#include "MemorySettingsStore.h"
#include "ScriptedMessageBoxes.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "conversion/DecodingRun.h"
#include "conversion/EncodingRun.h"
#include "conversion/EncodingSettings.h"
#include "core/AppState.h"
#include "core/MainControls.h"
#include "project/ProjectList.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tf;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("encode") && args[1] != QLatin1String("decode"))) {
        std::fputs("usage: conversion_run_helper encode|decode <input>\n", stderr);
        return 2;
    }
    AppState state;
    MainControls controls;
    ProjectList list;
    platform::ScriptedMessageBoxes messages;
    platform::MemorySettingsStore store;
    conversion::EncodingSettings settings{store, QStringLiteral("Tunefold")};
    codec::Mp3Encoder encoder;
    codec::Mp3Player decoder;
    conversion::EncodingRun encoding{state, controls, list, encoder, settings, messages};
    conversion::DecodingRun decoding{state, controls, list, decoder, messages};
    list.append(args[2]);
    list.setSelected(0, true);
    list.setCurrentIndex(0);

    bool told = false;
    const auto tell = [&told] {
        if (told)
            return;
        told = true;
        std::fputs("progress\n", stdout);
        std::fflush(stdout);
    };
    QObject::connect(&encoder, &codec::Encoder::progress, tell);
    QObject::connect(&decoder, &codec::Player::progress, tell);

    conversion::ConversionRun& run =
        args[1] == QLatin1String("encode") ? static_cast<conversion::ConversionRun&>(encoding) : decoding;
    run.run();
    const QString failure = run.lastFailure();
    std::fputs(failure.isEmpty() ? "done\n" : qPrintable(QStringLiteral("failed: ") + failure + '\n'),
               stdout);
    return failure.isEmpty() ? 0 : 1;
}
