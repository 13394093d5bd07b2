#pragma once

// Each family of the platform registers its own classes, events and constants; registerClasses()
// (Classes.h) calls them all, once.
namespace vcl {
void registerGraphicsClasses();
void registerControlClasses();
void registerDbClasses();
void registerFormClasses();
} // namespace vcl
