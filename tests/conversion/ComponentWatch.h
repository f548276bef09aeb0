#pragma once

#include "core/MainControls.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <algorithm>

// What a test of a run that converts files ahead watches: the components the run made, the
// most of them alive and at work at once (a component works from its start until its end has
// been delivered), and for each file shown the texts of its status line.
template <typename Component>
struct ComponentWatch
{
    // On every change of the status band and every progress of a component.
    void look(const tf::core::MainControls& controls)
    {
        int alive = 0, busy = 0;
        for (const QPointer<Component>& component : made) {
            alive += component ? 1 : 0;
            busy += component && component->isBusy() ? 1 : 0;
        }
        mostAlive = std::max(mostAlive, alive);
        mostBusy = std::max(mostBusy, busy);
        const bool shown = controls.progressVisible();
        if (shown && !wasShown)
            displays.append(QStringList());
        if (shown && !controls.statusText().isEmpty() &&
            (displays.last().isEmpty() || displays.last().last() != controls.statusText()))
            displays.last().append(controls.statusText());
        wasShown = shown;
    }

    QList<QPointer<Component>> made; // every component the run made
    int mostAlive = 0;               // components at once, at work or holding a file for its turn
    int mostBusy = 0;                // components at work at once
    QList<QStringList> displays;     // per file shown: the texts of the status line
    bool wasShown = false;
};
