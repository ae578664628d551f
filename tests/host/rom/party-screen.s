; A test ROM of the project's own in the shape of the game: it waits for A, copies its table to $0300 as
; the game's screen does, then draws a 2 x 2 block of tile 1 at each record's box place (in tiles) and one
; sprite of tile 2 at each record's sprite place (in pixels, shown a line lower, as the console does).
; Assembled as VARIANT 0; VARIANT 1 jams the CPU at once, VARIANT 2 loops forever without drawing, and
; VARIANT 3 is VARIANT 0 with an intro that ignores the joypad for its first 150 frames.

.ifndef VARIANT
VARIANT = 0
.endif

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
OAMADDR   = $2003
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
OAMDMA    = $4014
JOYPAD1   = $4016

; iNES: the mapper's number, its low four bits in the flags byte; MMC1, the board of the game's shape.
MAPPER    = 1
; An opcode at which the 6502 stops until reset.
JAM       = $02

; The test's own colours, console colour numbers chosen to be told apart in a frame.
BLACK        = $0F
BOX_COLOUR   = $21      ; tile 1's colour 1: the boxes
BOX_SHADE    = $16
BOX_LIGHT    = $3A
SPRITE_DARK  = $04
SPRITE_MID   = $2B
SPRITE_COLOUR = $36     ; tile 2's colour 3: the sprites

OAM       = $0200
TABLE_RAM = $0300
TABLE_ROM = $A0AE
SPRITE_X  = 10
SPRITE_Y  = 11
BOX_X     = 12
BOX_Y     = 13

.segment "HEADER"
    .byte "NES", $1A
    .byte 16            ; program banks of 16 KiB
    .byte 0             ; character RAM
    .byte (MAPPER & $0F) << 4
    .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
frames: .res 1
pad:    .res 1
ptr:    .res 2

.segment "TABLE"
; Four records of 16 bytes: class, 1, name, name field, class title, sprite, box, cursor.
    .byte 0, 0, $FF, $FF, $FF, $FF,  3,  5,  3,  7,  40,  72,  2,  2,  16,  24
    .byte 1, 0, $FF, $FF, $FF, $FF, 19,  5, 19,  7, 168,  72, 18,  2, 144,  24
    .byte 2, 0, $FF, $FF, $FF, $FF,  3, 19,  3, 21,  40, 184,  2, 16,  16, 136
    .byte 3, 0, $FF, $FF, $FF, $FF, 19, 19, 19, 21, 168, 184, 18, 16, 144, 136

.segment "CODE"

reset:
.if VARIANT = 1
    .byte JAM
.elseif VARIANT = 2
    sei
forever:
    jmp forever
.else
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPUCTRL
    stx PPUMASK
    ; MMC1: reset the shift register, then the last bank fixed at $C000 and bank 14 at $8000.
    lda #$80
    sta $8000
    lda #$0E
    ldx #5
control:
    sta $8000
    lsr a
    dex
    bne control
    lda #14
    ldx #5
bank:
    sta $E000
    lsr a
    dex
    bne bank

    bit PPUSTATUS
vblank1:
    bit PPUSTATUS
    bpl vblank1
    lda #$F8            ; every sprite below the screen
    ldx #0
hide:
    sta OAM, x
    inx
    bne hide
vblank2:
    bit PPUSTATUS
    bpl vblank2

    ; Tiles: 0 empty, 1 all colour 1, 2 all colour 3.
    lda #0
    sta PPUADDR
    sta PPUADDR
    ldx #16
    lda #0
tile0:
    sta PPUDATA
    dex
    bne tile0
    ldx #8
    lda #$FF
tile1a:
    sta PPUDATA
    dex
    bne tile1a
    ldx #8
    lda #0
tile1b:
    sta PPUDATA
    dex
    bne tile1b
    ldx #16
    lda #$FF
tile2:
    sta PPUDATA
    dex
    bne tile2

    ; The first nametable empty, its colours palette 0.
    lda #$20
    sta PPUADDR
    lda #0
    sta PPUADDR
    ldy #4
    ldx #0
clear:
    sta PPUDATA
    inx
    bne clear
    dey
    bne clear

    jsr load_colours
    jsr show
.if VARIANT = 3
    ldx #150
intro:
    jsr wait_frame
    dex
    bne intro
.endif

wait_a:
    jsr wait_frame
    jsr read_pad
    and #$80
    beq wait_a

    ldx #0
copy:
    lda TABLE_ROM, x
    sta TABLE_RAM, x
    inx
    cpx #64
    bne copy

    jsr wait_frame
    lda #0
    sta PPUMASK
    ; The screen sets its colours again as it opens, as the game's does.
    jsr load_colours
    ldy #0
record:
    ; The box's first cell: $2000 + 32 * Y + X.
    lda TABLE_RAM + BOX_Y, y
    sta ptr
    lda #0
    sta ptr + 1
    ldx #5
times32:
    asl ptr
    rol ptr + 1
    dex
    bne times32
    lda ptr
    clc
    adc TABLE_RAM + BOX_X, y
    sta ptr
    lda ptr + 1
    adc #$20
    sta ptr + 1
    jsr two_cells
    lda ptr
    clc
    adc #32
    sta ptr
    lda ptr + 1
    adc #0
    sta ptr + 1
    jsr two_cells

    tya
    lsr a
    lsr a
    tax
    lda TABLE_RAM + SPRITE_Y, y
    sta OAM, x
    lda #2
    sta OAM + 1, x
    lda #0
    sta OAM + 2, x
    lda TABLE_RAM + SPRITE_X, y
    sta OAM + 3, x

    tya
    clc
    adc #16
    tay
    cpy #64
    bne record

    jsr wait_frame
    jsr show
settled:
    jsr wait_frame
    jmp settled

load_colours:
    lda #$3F
    sta PPUADDR
    lda #0
    sta PPUADDR
    ldx #0
colours:
    lda palette, x
    sta PPUDATA
    inx
    cpx #32
    bne colours
    rts

two_cells:
    lda ptr + 1
    sta PPUADDR
    lda ptr
    sta PPUADDR
    lda #1
    sta PPUDATA
    sta PPUDATA
    rts

; Scroll at the top left, the picture and the frame's interrupt on.
show:
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #$80
    sta PPUCTRL
    lda #$1E
    sta PPUMASK
    rts

wait_frame:
    lda frames
wait:
    cmp frames
    beq wait
    rts

; The buttons, A in bit 7.
read_pad:
    lda #1
    sta JOYPAD1
    lda #0
    sta JOYPAD1
    sta pad
    ldx #8
next_button:
    lda JOYPAD1
    lsr a
    rol pad
    dex
    bne next_button
    lda pad
    rts

palette:
.repeat 4
    .byte BLACK, BOX_COLOUR, BOX_SHADE, BOX_LIGHT
.endrepeat
.repeat 4
    .byte BLACK, SPRITE_DARK, SPRITE_MID, SPRITE_COLOUR
.endrepeat
.endif

nmi:
    pha
    lda #0
    sta OAMADDR
    lda #>OAM
    sta OAMDMA
    inc frames
    pla
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
