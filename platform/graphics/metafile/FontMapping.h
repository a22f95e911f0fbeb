#pragma once
#include <QFont>
#include <QString>

namespace kelpora::mf {

// How the 8-bit codes of a symbol face are drawn.
enum class SymbolCodes {
    None,       // a text face: the characters are Unicode
    OwnLayout,  // the face (or a family sharing its code layout) is installed: codes drawn as they are
    Symbol,     // not installed: codes mapped to Unicode through our tables
    Wingdings,
    Wingdings2,
    Wingdings3,
    Unknown,    // a symbol face we have no table for: codes drawn as they are
};

// What stands in for a face a picture names, resolved once per face, weight,
// italic and character set.
struct ResolvedFace {
    QString family;            // the installed family chosen through fontconfig
    bool exact = false;        // that family is the face itself, so glyph indices mean the same glyphs
    SymbolCodes codes = SymbolCodes::None;
    // Per em: the cell above and below the baseline, and the average
    // character width the face's lfWidth is measured against.
    double ascent = 0.9, descent = 0.2, averageWidth = 0.45;
    double cellPerEm() const { return ascent + descent; }
};

// The resolution for a face ("Name" or "Name [foundry]"); an empty face falls
// back on a family chosen by the pitch and family bits. Cached; thread-safe.
const ResolvedFace& resolveFace(const QString& face, int weight, bool italic, int charSet, int pitchAndFamily = 0);

// The font metafile text is drawn with: the face's stand-in at an em height
// of emPixels, with the file's weight (FW_* scale), italic and character set.
// Used by every kind of metafile record that names a face.
QFont fontForFace(const QString& face, double emPixels, int weight, bool italic, int charSet, int pitchAndFamily = 0);

// Text in a symbol face as the resolved family draws it: private-use copies
// (U+F020..U+F0FF) brought back to their 8-bit codes, and codes mapped to
// Unicode where the face is not installed.
QString symbolText(const QString& text, SymbolCodes codes);

} // namespace kelpora::mf
