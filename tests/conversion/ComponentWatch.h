#pragma once

#include "state/MainControls.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>

// What a test of a run that converts files ahead watches: the components the run made
// (encoders or decoders), the most of them alive and at work at once (a component works from
// its start until its end has been delivered), and for each file shown the texts of its status
// line.
struct ComponentWatch
{
    // A component the run has just made, before the run connects to it: anything with
    // isBusy() and an ended() signal.
    template <typename Component> void watch(Component* component)
    {
        made.append(component);
        busy_.append([component] { return component->isBusy(); });
        QObject::connect(component, &Component::ended, [this, number = made.size()] {
            if (whenEnded)
                whenEnded(number);
        });
    }

    // On every change of the status band and every progress of a component.
    void look(const tf::state::MainControls& controls)
    {
        int alive = 0, busy = 0;
        for (qsizetype i = 0; i < made.size(); ++i) {
            alive += made[i] ? 1 : 0;
            busy += made[i] && busy_[i]() ? 1 : 0;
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

    QList<QPointer<QObject>> made; // every component the run made
    int mostAlive = 0;             // components at once, at work or holding a file for its turn
    int mostBusy = 0;              // components at work at once
    QList<QStringList> displays;   // per file shown: the texts of the status line
    bool wasShown = false;
    // At the end of the number-th component made (counted from 1), before the run hears of it.
    std::function<void(qsizetype number)> whenEnded;

private:
    QList<std::function<bool()>> busy_; // per component made; asked only while it is alive
};
