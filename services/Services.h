#pragma once
// The platform services' objects: one persistent object "Services" carrying the advert manager,
// the cloud save facade, the service-server client and the review prompt, plus the pump that
// hands the platform's answers (HTTP, games service, review) to the game thread every frame.
namespace services {

// Makes the object when there is none (at the game manager's start-up); later calls do nothing.
void EnsureServices();

}  // namespace services
