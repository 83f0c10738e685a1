#pragma once

namespace vtl::win {

// Fills the provider registry with the six Windows providers, each handed
// to its setter before the next is created. Called once by a front end
// before the collector thread starts.
void createWindowsProviders();

}  // namespace vtl::win
