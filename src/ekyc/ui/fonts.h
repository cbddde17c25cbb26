#pragma once
// Loads the text fonts (Inter, full Vietnamese coverage) and maps the family
// names the pages use ("svn_gilroy", "svn_gilroy_medium", "svn_gilroy_semibold")
// onto them.  Safe to call more than once; returns false when no font file was
// found (Qt then falls back to a system font).
namespace ekyc::ui {
bool installFonts();
}
