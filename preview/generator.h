#pragma once

#include "preview/request.h"
#include "preview/sink.h"

// The fixed texts of one section: no channel digit, or channel 0 / 1.
enum class SectionForm { Unnumbered, Numbered0, Numbered1 };

// Empties the pane, writes the header and one section per written channel.
// A failing baud calculation stops it at once; what was delivered stays and
// the Failure passes out unchanged.
void GeneratePreview(const PreviewRequest& request, PreviewSink& sink);
