#pragma once
// The show's own texts, UTF-8 (each face converts them at its edge: QString, or wide for Win32).
namespace tv {

// The program's title: the caption of the show window and of the configuration dialog, and what a
// second copy looks for.
inline constexpr const char* kProgramCaption = "Velyraスクリーンセーバー２";

// The error box after the played list could not be read: the two lines with two carriage returns
// between them.
inline constexpr const char* kListOpenFailedText = "ファイルを開くのに失敗しました！\r\rランダム再生を行います。";

}  // namespace tv
