#pragma once
#include <cstddef>
#include <cstdint>

namespace kelpora::mf::emr {

// Enhanced metafile record types.
enum : uint32_t {
    Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6,
    PolyPolyline = 7, PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10, SetViewportExtEx = 11,
    SetViewportOrgEx = 12, SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15, SetMapperFlags = 16,
    SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19, SetRop2 = 20, SetStretchBltMode = 21,
    SetTextAlign = 22, SetColorAdjustment = 23, SetTextColor = 24, SetBkColor = 25, OffsetClipRgn = 26,
    MoveToEx = 27, SetMetaRgn = 28, ExcludeClipRect = 29, IntersectClipRect = 30,
    ScaleViewportExtEx = 31, ScaleWindowExtEx = 32, SaveDc = 33, RestoreDc = 34, SetWorldTransform = 35,
    ModifyWorldTransform = 36, SelectObject = 37, CreatePen = 38, CreateBrushIndirect = 39,
    DeleteObject = 40, AngleArc = 41, Ellipse = 42, Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46,
    Pie = 47, SelectPalette = 48, CreatePalette = 49, SetPaletteEntries = 50, ResizePalette = 51,
    RealizePalette = 52, ExtFloodFill = 53, LineTo = 54, ArcTo = 55, PolyDraw = 56, SetArcDirection = 57,
    SetMiterLimit = 58, BeginPath = 59, EndPath = 60, CloseFigure = 61, FillPath = 62,
    StrokeAndFillPath = 63, StrokePath = 64, FlattenPath = 65, WidenPath = 66, SelectClipPath = 67,
    AbortPath = 68, GdiComment = 70, FillRgn = 71, FrameRgn = 72, InvertRgn = 73, PaintRgn = 74,
    ExtSelectClipRgn = 75, BitBlt = 76, StretchBlt = 77, MaskBlt = 78, PlgBlt = 79,
    SetDiBitsToDevice = 80, StretchDiBits = 81, ExtCreateFontIndirectW = 82, ExtTextOutA = 83,
    ExtTextOutW = 84, PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88,
    PolylineTo16 = 89, PolyPolyline16 = 90, PolyPolygon16 = 91, PolyDraw16 = 92, CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94, ExtCreatePen = 95, PolyTextOutA = 96, PolyTextOutW = 97,
    SetIcmMode = 98, AlphaBlend = 114, SetLayout = 115, TransparentBlt = 116, GradientFill = 118,
};

// Object index flag for stock objects.
constexpr uint32_t StockFlag = 0x80000000u;

enum StockObject : uint32_t {
    WhiteBrush = 0, LtGrayBrush = 1, GrayBrush = 2, DkGrayBrush = 3, BlackBrush = 4, NullBrush = 5,
    WhitePen = 6, BlackPen = 7, NullPen = 8, OemFixedFont = 10, AnsiFixedFont = 11, AnsiVarFont = 12,
    SystemFont = 13, DeviceDefaultFont = 14, DefaultPalette = 15, SystemFixedFont = 16, DefaultGuiFont = 17,
    DcBrush = 18, DcPen = 19,
};

enum RegionMode : uint32_t { RgnAnd = 1, RgnOr = 2, RgnXor = 3, RgnDiff = 4, RgnCopy = 5 };

// Raster operations the bitmap records name most often.
enum Rop : uint32_t {
    SrcCopy = 0x00CC0020, SrcPaint = 0x00EE0086, SrcAnd = 0x008800C6, SrcInvert = 0x00660046,
    SrcErase = 0x00440328, NotSrcCopy = 0x00330008, NotSrcErase = 0x001100A6, MergeCopy = 0x00C000CA,
    MergePaint = 0x00BB0226, PatCopy = 0x00F00021, PatPaint = 0x00FB0A09, PatInvert = 0x005A0049,
    DstInvert = 0x00550009, Blackness = 0x00000042, Whiteness = 0x00FF0062, DstCopy = 0x00AA0029,
};

// GradientFill modes.
enum GradientFillMode : uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };

// The AlphaFormat bit of a BLENDFUNCTION: the source carries per-pixel alpha.
constexpr uint8_t AC_SRC_ALPHA = 0x01;

// Offsets of the header record's fields that the reader checks and the
// converter patches once every record is written.
namespace header {
constexpr size_t Bounds = 8, Frame = 24, Signature = 40, Version = 44, Bytes = 48, Records = 52, Handles = 56,
                 Device = 72, Millimeters = 80;
constexpr size_t MinSize = 88;               // the header without its extensions
constexpr uint32_t ENHMETA_SIGNATURE = 0x464D4520;
constexpr uint32_t Version1 = 0x00010000;
} // namespace header

} // namespace kelpora::mf::emr

// The enumerations both metafile formats share, under the formats' own names
// (names in capitals); masks the formats leave unnamed are ours. Each enum is
// typed as the field that holds it.
namespace kelpora::mf {

enum MapMode : int {
    MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
    MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
};
// The two modes whose window and viewport extents the picture sets.
constexpr bool scalableMapMode(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };

enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

// Binary raster operations (the mix mode).
enum BinaryRasterOperation : int {
    R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOT = 6,
    R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16,
};

enum StretchMode : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

enum ArcDirection : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

enum TextAlignmentMode : uint32_t {
    TA_NOUPDATECP = 0, TA_UPDATECP = 1,
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
    TextAlignHorizontal = 6, TextAlignVertical = 24, // the two fields' bits
};

enum ExtTextOutOptions : uint32_t {
    ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10, ETO_NO_RECT = 0x100, ETO_PDY = 0x2000,
};

// A pen's style word: line style, end cap, join and type in four fields.
enum PenStyle : uint32_t {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF,
    PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000,
    PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000,
};

enum BrushStyle : uint32_t {
    BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_INDEXED = 4, BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6,
};

enum HatchStyle : uint32_t {
    HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5,
    // Enhanced metafiles' solid "hatches": the brush's own colour, the text
    // colour or the background colour at the time of drawing.
    HS_SOLIDCLR = 6, HS_DITHEREDCLR = 7, HS_SOLIDTEXTCLR = 8, HS_DITHEREDTEXTCLR = 9, HS_SOLIDBKCLR = 10,
    HS_DITHEREDBKCLR = 11,
};

enum ModifyWorldTransformMode : uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };

// Point types of a PolyDraw record; PT_CLOSEFIGURE may be added to the others.
enum PointType : uint8_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

enum DIBColors : uint32_t { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1, DIB_PAL_INDICES = 2 };

enum GraphicsMode : int32_t { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };

enum CharacterSet : int {
    ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, SHIFTJIS_CHARSET = 128, HANGUL_CHARSET = 129,
    GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136, GREEK_CHARSET = 161, TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163, HEBREW_CHARSET = 177, ARABIC_CHARSET = 178, BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204, THAI_CHARSET = 222, EASTEUROPE_CHARSET = 238,
};

enum FontWeight : int { FW_NORMAL = 400, FW_BOLD = 700 };

// The pitch (low two bits) and family (high four bits) of a font's PitchAndFamily byte.
enum PitchAndFamily : int {
    DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, PitchBits = 0x3,
    FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50,
    FamilyBits = 0xF0,
};

} // namespace kelpora::mf
