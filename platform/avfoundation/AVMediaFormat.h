/*
 * Names the video and audio media types by four-character codes.
 */
#pragma once

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";
