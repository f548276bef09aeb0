#pragma once

#include "conversion/ConversionJob.h"

#include <memory>

namespace tf::conversion {

// The component of a job, held by the job as its last member. The component is used by the
// job's work on the pool (its preparation), so its end first waits for that work; it goes
// before the job's output, which the job holds until its own end.
template <typename Component> class JobComponent
{
public:
    JobComponent(ConversionJob& job, std::unique_ptr<Component> component)
        : job_(job), component_(std::move(component))
    {
    }
    ~JobComponent() { job_.finishBackgroundWork(); }
    JobComponent(const JobComponent&) = delete;
    JobComponent& operator=(const JobComponent&) = delete;

    Component* operator->() const { return component_.get(); }
    Component& operator*() const { return *component_; }
    Component* get() const { return component_.get(); }

private:
    ConversionJob& job_;
    std::unique_ptr<Component> component_;
};

} // namespace tf::conversion
