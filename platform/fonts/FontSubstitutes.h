#pragma once

namespace fonts {

// Maps the Windows face names the program stores ("Meiryo UI", "MS UI Gothic",
// "ＭＳ 明朝", "ＭＳ Ｐ明朝" ...) to the Noto CJK faces, so Japanese text renders
// in a proper face while the stored names stay as they are.
void installFontSubstitutes();

}  // namespace fonts
