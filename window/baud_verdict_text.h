#pragma once

#include <optional>
#include <string>

#include "settings/baud_verdict.h"
#include "settings/link_budget.h"
#include "settings/number_text.h"
#include "window/components.h"

// How the window tells the receiver's verdict on a rate: a text colour and a
// tooltip in the window's language, with the data sheets' register names.

// Dark orange (#B35900) for Marginal; red (#CC0000) for Bad, OutOfRange and
// Failed; none (the box's normal text colour) for Good and NotApplicable.
// Both are dark enough to read on a white box: a contrast ratio of at least
// 4.5:1. Everything that shows a verdict takes its colour from here.
std::optional<ui::Color> VerdictColor(BaudVerdict verdict);

// The same on a field of the given colour: kept where it reads well there
// (every light field), lightened on a dark one until it does (ReadableOn).
std::optional<ui::Color> VerdictColor(BaudVerdict verdict, ui::Color field);

// A table cell's background for the verdict: its colour mixed into white, so
// dark digits on it stay readable; none where VerdictColor has none.
std::optional<ui::Color> VerdictBackground(BaudVerdict verdict);

// The verdict in one sentence, as the tooltip's "结论：" line gives it; for
// NotApplicable it says why nothing is graded.
std::string VerdictConclusion(const BaudCheck& check);

// In synchronous mode, what a synchronous master's UBRR would be, with its
// formula: "同步主机的 UBRR = f/(2×baud) − 1 = 383"; empty otherwise.
std::string SynchronousUbrrLine(const BaudCheck& check);

// UBRR, real baud rate, error, D and speed mode, the allowed range and the
// verdict in words, one per line; for Marginal and Bad also the other speed
// mode's error when that is better; in synchronous mode the synchronous
// master's UBRR. The limits use the format's decimal separator; the
// calculation's texts come as check made them.
std::string VerdictToolTip(const BaudCheck& check, const NumberFormat& format);

// A box's text as one line of a note or one cell of a copied row: each line
// break, tab or other control character (C0, DEL, C1, U+2028, U+2029) is a
// space, "\r\n" one space; everything else stays as typed.
std::string OneLine(const std::string& text);

// The crystal box's text where it gives no number (OneLine), and the crystal the
// numbers use instead; empty where the text is a number.
std::string RejectedCrystalNote(const std::string& crystalText, double crystalMHz,
                                const NumberFormat& format);

// Puts the colour (for the box's field), the tooltip and the verdict in
// words for a screen reader on a baud box; its text and list stay. A note
// (RejectedCrystalNote) comes first in both texts.
void ShowBaudVerdict(ui::ComboBox& box, const BaudCheck& check, const NumberFormat& format,
                     const std::string& note = {});

// The link to the other end, told the same way. With the peer unknown each
// gives exactly what its per-end form above gives for the link's Own check.

// The per-end verdict a link's look stands for: Works as Good, CanFail as Bad.
BaudVerdict LookOfLink(LinkVerdict verdict);

// A clock tolerance as ToleranceText gives it, at the format's separator:
// "100 ppm", "0.5%", "10%".
std::string ToleranceShown(std::int64_t ppb, const NumberFormat& format);

// "链路可用，最坏情况余量 +2.057%"; the per-end conclusion otherwise.
std::string LinkConclusion(const LinkCheck& link, const NumberFormat& format);

// What the grades assume: this end's clock source and the other end, and for
// a peer that is no AVR how it is judged; empty for an unknown peer.
std::string LinkAssumptionLines(const ClockSource& clock, const Peer& peer,
                                const NumberFormat& format);

// VerdictToolTip of the link's Own check, then the assumptions and, for a
// graded link, each direction's ratio range, window and margin, with the
// conclusion last.
std::string LinkToolTip(const LinkCheck& link, const NumberFormat& format);

// ShowBaudVerdict for the link.
void ShowLinkVerdict(ui::ComboBox& box, const LinkCheck& link, const NumberFormat& format,
                     const std::string& note = {});
