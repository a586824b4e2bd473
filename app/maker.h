#pragma once
// Who makes sumDesk: shown in the About window and in the version data.

inline constexpr const char* kMakerNotice = "\u00a9 2009-2026 sumDesk authors";
inline constexpr const char* kMakerWebAddress = "https://sumdesk.example.org";
// The donation page lives on the maker's host.
inline constexpr const char* kDonationAddress =
    "https://sumdesk.example.org/paypal.php?app=sumDesk";
