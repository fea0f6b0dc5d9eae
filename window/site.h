#pragma once

// The maker's web address: where the site link leads, and the third title of
// the rotation (so it must differ from the other two).
inline constexpr char SiteAddress[] = "https://www.brisolde.example/";
