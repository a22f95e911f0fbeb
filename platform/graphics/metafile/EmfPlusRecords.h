/*
 * Gives the record types, flag bits and field values of EMF+ records under names, so the player's
 * walk and drawing code can compare the file's fields with them directly. Several flag names share
 * one bit, and such a bit is read only within the record that gives it its meaning.
 */
#pragma once
// Numbers of the EMF+ records carried in EMR_COMMENT records, and the
// enumerations their fields use, under the format's own names.
#include <cstddef>
#include <cstdint>

namespace kelpora::mf::plus {

// The comment identifier that marks a comment record's data as EMF+ records.
constexpr uint32_t EMR_COMMENT_EMFPLUS = 0x2B464D45;

// playDrawing switches on these values for the drawing records. For any type it does not handle,
// it reports the type as unknown through its out parameter.
enum RecordType : uint16_t {
    // EmfPlusClear fills the bounding box of the base clip with its colour under Source
    // composition, so it replaces what is there rather than blending. While preparing, it only
    // reads the colour.
    EmfPlusHeader = 0x4001, EmfPlusEndOfFile = 0x4002, EmfPlusComment = 0x4003, EmfPlusGetDC = 0x4004,
    EmfPlusMultiFormatStart = 0x4005, EmfPlusMultiFormatSection = 0x4006, EmfPlusMultiFormatEnd = 0x4007,
    // FillRects joins its rectangles with a winding fill so overlaps stay filled. The count is
    // checked against 8 bytes per rectangle when compressed and 16 otherwise before any rectangle
    // is read.
    EmfPlusObject = 0x4008, EmfPlusClear = 0x4009, EmfPlusFillRects = 0x400A, EmfPlusDrawRects = 0x400B,
    // FillPolygon fills odd-even. DrawLines closes its figure only with FlagL.
    EmfPlusFillPolygon = 0x400C, EmfPlusDrawLines = 0x400D, EmfPlusFillEllipse = 0x400E,
    // Pie and arc angles are negated for the painter path, and the sweep is clamped to plus or
    // minus 360 degrees.
    EmfPlusDrawEllipse = 0x400F, EmfPlusFillPie = 0x4010, EmfPlusDrawPie = 0x4011, EmfPlusDrawArc = 0x4012,
    EmfPlusFillRegion = 0x4013, EmfPlusFillPath = 0x4014, EmfPlusDrawPath = 0x4015,
    // DrawCurve passes only FlagC to readPoints, so its points are never relative. Tension is
    // clamped to 0..10 and divided by 3: tension 0.5 puts each control point a sixth of the
    // neighbouring chord from its point.
    EmfPlusFillClosedCurve = 0x4016, EmfPlusDrawClosedCurve = 0x4017, EmfPlusDrawCurve = 0x4018,
    // DrawImagePoints needs exactly three points, a, b and d. The unit square's corners go to a, b
    // and d, and any other count is refused.
    EmfPlusDrawBeziers = 0x4019, EmfPlusDrawImage = 0x401A, EmfPlusDrawImagePoints = 0x401B,
    // Hatch tiles are laid from the rendering origin, which is mapped from device pixels onto the
    // painter.
    EmfPlusDrawString = 0x401C, EmfPlusSetRenderingOrigin = 0x401D, EmfPlusSetAntiAliasMode = 0x401E,
    EmfPlusSetTextRenderingHint = 0x401F, EmfPlusSetTextContrast = 0x4020, EmfPlusSetInterpolationMode = 0x4021,
    EmfPlusSetPixelOffsetMode = 0x4022, EmfPlusSetCompositingMode = 0x4023,
    EmfPlusSetCompositingQuality = 0x4024, EmfPlusSave = 0x4025, EmfPlusRestore = 0x4026,
    EmfPlusBeginContainer = 0x4027, EmfPlusBeginContainerNoParams = 0x4028, EmfPlusEndContainer = 0x4029,
    EmfPlusSetWorldTransform = 0x402A, EmfPlusResetWorldTransform = 0x402B,
    EmfPlusMultiplyWorldTransform = 0x402C, EmfPlusTranslateWorldTransform = 0x402D,
    EmfPlusScaleWorldTransform = 0x402E, EmfPlusRotateWorldTransform = 0x402F,
    EmfPlusSetPageTransform = 0x4030, EmfPlusResetClip = 0x4031, EmfPlusSetClipRect = 0x4032,
    EmfPlusSetClipPath = 0x4033, EmfPlusSetClipRegion = 0x4034, EmfPlusOffsetClip = 0x4035,
    EmfPlusDrawDriverString = 0x4036, EmfPlusStrokeFillPath = 0x4037, EmfPlusSerializableObject = 0x4038,
    EmfPlusSetTSGraphics = 0x4039, EmfPlusSetTSClip = 0x403A,
};

// The record header: Type (2 bytes), Flags (2), Size (4), DataSize (4).
constexpr size_t RecordHeaderSize = 12;

// Record flag bits. Several records share a bit under different names.
enum RecordFlag : uint16_t {
    // FlagDual and FlagAntiAlias share bit 0. Each is read only with its own record.
    FlagDual = 0x0001,          // EmfPlusHeader: the file also has its GDI drawing
    FlagAntiAlias = 0x0001,     // EmfPlusSetAntiAliasMode
    // With this bit, brushFor makes a solid brush from the field's ARGB value. Without it, the
    // field is an object ID looked up as a Brush.
    FlagS = 0x8000,             // the brush field is a colour, not an object index
    // readPoints uses 4 bytes per point for these and 8 for floats. FlagP wins when both bits are
    // set.
    FlagC = 0x4000,             // coordinates are 16-bit integers
    FlagContinued = 0x8000,     // EmfPlusObject: the object goes on in the next record
    // A coordinate is one byte when its top bit is clear, a 7-bit signed value negative when 0x40
    // is set. Otherwise it is two bytes holding a 15-bit signed value: 0x7F reads as -1, and 0x81
    // 0x00 as 256. The size check assumes the smallest case, two bytes per point.
    FlagP = 0x0800,             // points are relative to the one before
    FlagL = 0x2000,             // EmfPlusDrawLines: close the figure
    // Without FlagW, a filled closed curve uses the odd-even rule.
    FlagW = 0x2000,             // EmfPlusFillClosedCurve: winding fill
    FlagA = 0x2000,             // world transform records: append (post-multiply)
    FlagE = 0x2000,             // EmfPlusDrawImagePoints: an effect was applied
};

// The graphics the header's EmfPlusFlags name as the reference device.
constexpr uint32_t EmfPlusFlagVideoDisplay = 0x00000001;

enum ObjectType : uint8_t {
    ObjectTypeInvalid = 0, ObjectTypeBrush = 1, ObjectTypePen = 2, ObjectTypePath = 3, ObjectTypeRegion = 4,
    ObjectTypeImage = 5, ObjectTypeFont = 6, ObjectTypeStringFormat = 7, ObjectTypeImageAttributes = 8,
    ObjectTypeCustomLineCap = 9,
};

// Slots of the object table: object IDs 0 to 63.
constexpr uint32_t ObjectTableSize = 64;

// A fresh State starts in UnitTypeDisplay at page scale 1. Pen widths are converted from their own
// unit through worldPerUnit.
enum UnitType : uint32_t {
    UnitTypeWorld = 0, UnitTypeDisplay = 1, UnitTypePixel = 2, UnitTypePoint = 3, UnitTypeInch = 4,
    UnitTypeDocument = 5, UnitTypeMillimeter = 6,
};

// A hatch style past the 53 patterns falls back to the first. A hatch cell under 4 painter pixels
// becomes the tile's mean colour: at scale 0.4 the cell is 3.2 pixels. A linear gradient with zero
// width fills with its first stop.
enum BrushType : uint32_t {
    BrushTypeSolidColor = 0, BrushTypeHatchFill = 1, BrushTypeTextureFill = 2, BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum BrushData : uint32_t {
    BrushDataPath = 0x01, BrushDataTransform = 0x02, BrushDataPresetColors = 0x04,
    BrushDataBlendFactorsH = 0x08, BrushDataBlendFactorsV = 0x10, BrushDataFocusScales = 0x40,
    BrushDataIsGammaCorrected = 0x80, BrushDataDoNotTransform = 0x100,
};

// spreadFor maps Tile to repeat and the flipping modes to reflect, and Clamp or any other value to
// pad. Flipping textures are drawn into a tile doubled in each flipped direction, unless the image
// has more than 1 << 22 pixels.
enum WrapMode : int32_t {
    WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4,
};

enum PenData : uint32_t {
    PenDataTransform = 0x0001, PenDataStartCap = 0x0002, PenDataEndCap = 0x0004, PenDataJoin = 0x0008,
    PenDataMiterLimit = 0x0010, PenDataLineStyle = 0x0020, PenDataDashedLineCap = 0x0040,
    PenDataDashedLineOffset = 0x0080, PenDataDashedLine = 0x0100, PenDataNonCenter = 0x0200,
    PenDataCompoundLine = 0x0400, PenDataCustomStartCap = 0x0800, PenDataCustomEndCap = 0x1000,
};

// makePen maps square and round caps, plain or anchor, to the painter's caps, and everything else
// to flat. drawCaps draws anchors 0x11 to 0x14, and Custom when cap data is present, as extra
// shapes; NoAnchor gets none.
enum LineCapType : int32_t {
    LineCapTypeFlat = 0, LineCapTypeSquare = 1, LineCapTypeRound = 2, LineCapTypeTriangle = 3,
    LineCapTypeNoAnchor = 0x10, LineCapTypeSquareAnchor = 0x11, LineCapTypeRoundAnchor = 0x12,
    LineCapTypeDiamondAnchor = 0x13, LineCapTypeArrowAnchor = 0x14, LineCapTypeCustom = 0xFF,
};

// MiterClipped becomes the SVG miter join, and unknown values become a plain miter. The miter
// limit is clamped to 1..100.
enum LineJoinType : int32_t {
    LineJoinTypeMiter = 0, LineJoinTypeBevel = 1, LineJoinTypeRound = 2, LineJoinTypeMiterClipped = 3,
};

// Dash lengths are in pen widths, for example Dash is 3 on, 1 off. Custom lengths below 0.01 are
// raised to it, and an odd count is repeated once, so 2,1,1 becomes 2,1,1,2,1,1.
enum LineStyle : int32_t {
    LineStyleSolid = 0, LineStyleDash = 1, LineStyleDot = 2, LineStyleDashDot = 3, LineStyleDashDotDot = 4,
    LineStyleCustom = 5,
};

// Only Round gives round dash ends; Triangle draws flat. When a pen is dashed, this replaces its
// end cap.
enum DashedLineCapType : int32_t { DashedLineCapTypeFlat = 0, DashedLineCapTypeRound = 2, DashedLineCapTypeTriangle = 3 };

enum CustomLineCapDataType : uint32_t { CustomLineCapDataTypeDefault = 0, CustomLineCapDataTypeAdjustableArrow = 1 };
// drawCaps fills the fill path when a cap has one. Otherwise it strokes the line path with a solid
// outline.
enum CustomLineCapData : uint32_t { CustomLineCapDataFillPath = 0x1, CustomLineCapDataLinePath = 0x2 };

// Path point types: the low three bits, then flags.
enum PathPointType : uint8_t {
    PathPointTypeStart = 0, PathPointTypeLine = 1, PathPointTypeBezier = 3, PathPointTypeMask = 0x07,
    PathPointTypeDashMode = 0x10, PathPointTypePathMarker = 0x20, PathPointTypeCloseSubpath = 0x80,
};

// EmfPlusPath PathPointFlags.
enum PathPointFlag : uint32_t { PathPointFlagR = 0x1000, PathPointFlagC = 0x4000, PathPointFlagP = 0x0800 };

// Leaf nodes carry bit 0x10000000, and the operations do not.
enum RegionNodeDataType : uint32_t {
    RegionNodeDataTypeAnd = 0x00000001, RegionNodeDataTypeUnion = 0x00000002, RegionNodeDataTypeXor = 0x00000003,
    RegionNodeDataTypeExclude = 0x00000004, RegionNodeDataTypeComplement = 0x00000005,
    RegionNodeDataTypeRect = 0x10000000, RegionNodeDataTypePath = 0x10000001,
    RegionNodeDataTypeEmpty = 0x10000002, RegionNodeDataTypeInfinite = 0x10000003,
};

// Intersect through Complement have the same numbers as the region operations And through
// Complement. Replace, 0, has no such counterpart.
enum CombineMode : uint32_t {
    CombineModeReplace = 0, CombineModeIntersect = 1, CombineModeUnion = 2, CombineModeXOR = 3,
    CombineModeExclude = 4, CombineModeComplement = 5,
};

// drawImage hands images holding a metafile to a nested Player, at most NestedPlays::MaxDepth
// deep, and draws the others as bitmaps.
enum ImageDataType : uint32_t { ImageDataTypeBitmap = 1, ImageDataTypeMetafile = 2 };
enum BitmapDataType : uint32_t { BitmapDataTypePixel = 0, BitmapDataTypeCompressed = 1 };

enum PixelFormat : uint32_t {
    PixelFormat1bppIndexed = 0x00030101, PixelFormat4bppIndexed = 0x00030402, PixelFormat8bppIndexed = 0x00030803,
    PixelFormat16bppGrayScale = 0x00101004, PixelFormat16bppRGB555 = 0x00021005,
    PixelFormat16bppRGB565 = 0x00021006, PixelFormat16bppARGB1555 = 0x00061007, PixelFormat24bppRGB = 0x00021808,
    PixelFormat32bppRGB = 0x00022009, PixelFormat32bppARGB = 0x0026200A, PixelFormat32bppPARGB = 0x000E200B,
    PixelFormat48bppRGB = 0x0010300C, PixelFormat64bppARGB = 0x0034400D, PixelFormat64bppPARGB = 0x001A400E,
};

enum MetafileDataType : uint32_t {
    MetafileDataTypeWmf = 1, MetafileDataTypeWmfPlaceable = 2, MetafileDataTypeEmf = 3,
    MetafileDataTypeEmfPlusOnly = 4, MetafileDataTypeEmfPlusDual = 5,
};

enum FontStyle : int32_t {
    FontStyleBold = 0x1, FontStyleItalic = 0x2, FontStyleUnderline = 0x4, FontStyleStrikeout = 0x8,
};

enum StringFormatFlag : uint32_t {
    StringFormatDirectionRightToLeft = 0x00000001, StringFormatDirectionVertical = 0x00000002,
    StringFormatNoFitBlackBox = 0x00000004, StringFormatNoWrap = 0x00001000, StringFormatLineLimit = 0x00002000,
    StringFormatNoClip = 0x00004000,
};

enum StringAlignment : uint32_t { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum DriverStringOptions : uint32_t {
    DriverStringOptionsCmapLookup = 1, DriverStringOptionsVertical = 2, DriverStringOptionsRealizedAdvance = 4,
    DriverStringOptionsLimitSubpixel = 8,
};

enum SmoothingMode : uint8_t { SmoothingModeNone = 3, SmoothingModeAntiAlias = 4, SmoothingModeAntiAlias8x8 = 5 };
enum TextRenderingHint : uint8_t {
    TextRenderingHintSingleBitPerPixelGridFit = 1, TextRenderingHintSingleBitPerPixel = 2,
};
enum InterpolationMode : uint8_t { InterpolationModeNearestNeighbor = 5 };
// Under SourceCopy, compound pen stripes are drawn through a clip of their own alpha mask, so the
// copy replaces only the pixels they cover.
enum CompositingMode : uint8_t { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

} // namespace kelpora::mf::plus
