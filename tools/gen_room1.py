#!/usr/bin/env python3
"""Writes content/room1.toml, the room scene, from the design tables below.

    python3 tools/gen_room1.py            write content/room1.toml
    python3 tools/gen_room1.py --check    exit 1 if content/room1.toml is not what this writes

Edit the tables, run the script, commit both. The dial-lock solutions are read from
content/room1.rules (its `lock` rows), so the clue texts always show the combinations that
open the locks. Every content/parts/room1_*.toml is appended at the end as it stands.

The room, in short (stage numbers; see STAGES for every view):

    study       001 010 011 012 walls, 014 ceiling; desk 020-023, 006-008 (lock 1), 015, 021;
                window 026-028, 013; cabinet 005, 002-004, 009, 029, 031-033 (lock 2), 036;
                dresser 038-040; door 030; lamp hook 016-017; wardrobe 070-071; vent 034-035;
                machine 041-045, 044, 047; bookcase 018-019, panel 048-052, 046, 037, door 053
    hidden study  054 056 057 058 walls; desk 100-101, 067-069 (lock 3); rug 055;
                sideboard 064, 059-062, 065, 066; pedestal 072-074; cupboard 075-078;
                winch 107-110, 106; shelves 102-103
    attic       085 087; chest 098, 095-097, 104-105, 099; crawlspace 086, 079-083; grate 063;
                corners 088-094
    stair       111
    cellar      112 115 116 117 walls; painting 122-124, 141-143 (lock 5); iron box 132-134
                (lock 4); mechanism 135-138, 140, 139; candle 113; mural 114; corners 118-121,
                125-131
    vault       144; hook 024-025, 153; plate 147-148; hollow 149-151; corners 145 146 152
                154 155
"""

import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "content" / "room1.toml"
RULES = ROOT / "content" / "room1.rules"
PARTS = ROOT / "content" / "parts"

# ---------------------------------------------------------------------------------------------
# Screen layout (canvas 1080 x 1920, positions are centres relative to the parent's centre,
# y down). The top and bottom 150 px belong to the banners (a phone's smart banner, and the
# desktop swallows taps there); the inventory bar sits above the bottom banner; the room views
# fill the rest. The menu and music buttons take the room window's top corners.

CANVAS = (1080, 1920)
VIEW_SIZE = (1080, 1380)          # one stage or item view
VIEW_CENTRE_Y = -120              # canvas y of the room window's centre (-810 .. 570)
BAR_CENTRE_Y = 690                # inventory bar, 570 .. 810
STAGE_STEP = 2500                 # strip spacing

CAPTION = ((0, -440), (1000, 200), 40)          # centre, size, font size
GRID_X = (-220, 220)                            # two columns of hotspots
GRID_Y = (-260, -90, 80, 250, 420)              # five rows
GRID_SIZE = (400, 150)
BACK = ((0, 620), (320, 110))
VIEW_BACK = ((-340, 620), (260, 110))           # item sub-view: back to the main view
LEFT = ((-490, 80), (90, 260))
RIGHT = ((490, 80), (90, 260))
UP = ((0, -600), (300, 90))                     # between the menu and music buttons

COLOR_TEXT = [1, 1, 1]
COLOR_HOTSPOT = [1, 1, 1, 0.16]
COLOR_ARROW = [0.05, 0.05, 0.05, 0.55]
COLOR_KESI = [0.86, 0.74, 0.48]
COLOR_SEQUENCE = [0.78, 0.82, 0.9]
COLOR_ANSWER = [0.75, 0.2, 0.18]

AREA_COLORS = {
    "study": [0.42, 0.31, 0.22],
    "hidden": [0.2, 0.32, 0.26],
    "attic": [0.46, 0.42, 0.34],
    "stair": [0.16, 0.15, 0.14],
    "cellar": [0.19, 0.21, 0.27],
    "vault": [0.27, 0.19, 0.31],
}

# ---------------------------------------------------------------------------------------------
# Stages. stage(number, area, text, ...):
#   walls=(L, R)  arrows to the stage on the left and on the right (a wall of a room)
#   back=B        a back button bound to B
#   hot=[...]     hotspots: (Key, binding or [bindings], label) or (..., position) with
#                 position "up" or ((x, y), (w, h)); placed in a grid in order otherwise
# A binding without a dot belongs to the room controller (Moves). Object names: S<nnn><Key>,
# S<nnn>Back, S<nnn>Left, S<nnn>Right. Texts may name the lock clues {lock1} .. {lock5b}.
# Kesi objects, sequence objects and lock dials are listed in their own tables and land on
# the stage those tables name.

STAGES = {}


def stage(n, area, text, walls=None, back=None, hot=()):
    assert n not in STAGES, n
    STAGES[n] = dict(area=area, text=text, walls=walls, back=back, hot=list(hot))


LOOK_UP = ("LookUp", "STAGE014", "Look up", "up")
WAY_BACK_BY_HOTSPOT = {111}     # stages whose way back is one of their hotspots

# --- the study: four walls and what is on them

stage(1, "study", "North wall: a tall window above a writing desk.", walls=(12, 10),
      hot=[("Window", "Idou10brask", "The window"), ("Desk", "STAGE020", "The writing desk"), LOOK_UP])
stage(10, "study", "East wall: a tall cabinet and a low dresser.", walls=(1, 11),
      hot=[("Cabinet", "Idou06brask", "The cabinet"), ("Dresser", "STAGE038", "The dresser"), LOOK_UP])
stage(11, "study", "South wall: the front door, a lamp hook, a wardrobe and an air vent near the floor.",
      walls=(10, 12),
      hot=[("Door", "STAGE030", "The front door"), ("Hook", "Idou08brask", "The hook by the door"),
           ("Wardrobe", "STAGE070", "The wardrobe"), ("Vent", "Idou12brask", "The air vent"), LOOK_UP])
stage(12, "study", "West wall: a clockwork machine beside a tall bookcase.", walls=(11, 1),
      hot=[("Machine", "Idou17brask", "The machine"), ("Plate", "STAGE044", "A brass plate"),
           ("Chain", "STAGE047", "Between machine and bookcase"),
           ("Bookcase", "Idou47brask", "The bookcase corner"), LOOK_UP])
stage(14, "study", "The ceiling: oak beams, a dusty chandelier and a small gilded hatch.", back="STAGE001",
      hot=[("Hatch", "STAGE084", "The gilded hatch")])
stage(84, "study", "The gilded hatch in the ceiling, closed with a tiny gold lock.", back="STAGE014",
      hot=[("Lock", "Item1use3brask", "The gold lock")])

# desk, window
stage(20, "study", "The writing desk: a drawer, a small box with three number dials, and a sheet of paper.",
      back="STAGE001",
      hot=[("Drawer", "Idou09brask", "The drawer"), ("DialBox", "Idou04brask", "The dial box"),
           ("Paper", "STAGE021", "The sheet of paper"), ("Under", "STAGE015", "Under the desk")])
stage(15, "study", "Under the desk, a scrap of paper pinned to the wood: 'Let the sun in, and the box will listen.'",
      back="STAGE020")
stage(21, "study", "The sheet of paper: a child's drawing of three balloons, numbered {lock2}.", back="STAGE020")
stage(22, "study", "The desk drawer, pulled open: a brass key lies inside.", back="STAGE020",
      hot=[("Key", "Item1get2brask", "The brass key")])
stage(23, "study", "The desk drawer, open and empty.", back="STAGE020")
stage(6, "study", "The dial box, locked: three number dials and a brass button.", back="STAGE020",
      hot=[("Answer", "Braskbox1Answer.AnswerButton", "Press the brass button", ((0, 200), (420, 140)))])
stage(7, "study", "The dial box has sprung open: a short winding key rests on velvet.", back="STAGE020",
      hot=[("WindingKey", "Item7get1brask", "The winding key")])
stage(8, "study", "The dial box, open and empty.", back="STAGE020")
stage(26, "study", "The window behind drawn lace curtains. A tasselled cord hangs beside them.", back="STAGE001",
      hot=[("Cord", "BraskAmime1.Amime1", "Pull the cord")])
stage(27, "study", "You pull the cord: the lace curtains glide apart.", back="STAGE001")
stage(28, "study", "The window, curtains open. Daylight falls across the room and the windowsill.",
      back="STAGE001", hot=[("Sill", "Idou07brask", "The windowsill")])
stage(13, "study", "Scratched into the windowsill, clear in the sunlight: {lock1}.", back="Idou10brask")

# cabinet and dresser
stage(5, "study", "The cabinet, its doors shut.", back="STAGE010",
      hot=[("Latch", "Idou05brask", "The latch")])
stage(2, "study", "The cabinet latch: a clockwork lock with a winding hole.", back="Idou06brask",
      hot=[("WindingHole", "Item7use1brask", "The winding hole")])
stage(3, "study", "The latch has run down with a click. The doors could be pulled open now.", back="Idou06brask",
      hot=[("Doors", "Idou03brask", "Pull the doors")])
stage(4, "study", "The cabinet doors swing wide open.", back="Idou06brask")
stage(9, "study", "Inside the open cabinet: an upper shelf and a lower shelf.", back="STAGE010",
      hot=[("Upper", "Idou13brask", "The upper shelf"), ("Lower", "Idou14brask", "The lower shelf"),
           ("Latch", "Idou05brask", "The latch")])
stage(29, "study", "The upper shelf: a small wooden box with three dials numbered 0 to 5.", back="Idou06brask",
      hot=[("Box", "Idou11brask", "The wooden box")])
stage(31, "study", "The wooden box, locked: three dials and a button.", back="Idou13brask",
      hot=[("Answer", "Braskbox2Answer.AnswerButton", "Press the button", ((0, 200), (420, 140)))])
stage(32, "study", "The wooden box opens: a screwdriver lies inside.", back="Idou13brask",
      hot=[("Screwdriver", "Item5get1brask", "The screwdriver")])
stage(33, "study", "The wooden box, open and empty.", back="Idou13brask")
stage(36, "study", "The lower shelf: dust, a ball of string, and a ring where something stood.", back="Idou06brask")
stage(38, "study", "The dresser: a deep drawer below a row of photographs.", back="STAGE010",
      hot=[("Drawer", "Idou15brask", "The deep drawer")])
stage(39, "study", "The dresser drawer, open: an iron lever handle.", back="STAGE038",
      hot=[("Handle", "Item6get1brask", "The lever handle")])
stage(40, "study", "The dresser drawer, open and empty.", back="STAGE038")

# south wall
stage(30, "study", "The front door: heavy oak with no keyhole on this side, and a brass handle.", back="STAGE011",
      hot=[("Handle", "GameEnding1", "The brass handle")])
stage(16, "study", "An old oil lamp hangs from a hook by the door.", back="STAGE011",
      hot=[("Lamp", "Item2get1brask", "The oil lamp")])
stage(17, "study", "The hook by the door, empty.", back="STAGE011")
stage(70, "study", "The wardrobe, locked with a silver lock.", back="STAGE011",
      hot=[("Lock", "Item1use2brask", "The silver lock")])
stage(71, "study", "Inside the wardrobe: old coats, and a shelf at the top.", back="STAGE070")
stage(34, "study", "The air vent: a grille held by four screws, and a brass gear glinting behind it.",
      back="STAGE011", hot=[("Screws", "Item5use1brask", "The screws")])
stage(35, "study", "The vent grille lies aside; the opening behind it is empty.", back="STAGE011")

# west wall: machine, bookcase, panel, hidden door
stage(41, "study", "The clockwork machine: an empty socket where a gear belongs.", back="STAGE012",
      hot=[("Socket", "Item4use1brask", "The empty socket")])
stage(42, "study", "The gear sits in its socket. A cover held by screws hides the lever.", back="STAGE012",
      hot=[("Screws", "Item5use2brask", "The cover screws")])
stage(43, "study", "The cover is off: a big lever, raised.", back="STAGE012",
      hot=[("Lever", "Idou16brask", "Pull the lever")])
stage(45, "study", "The lever is down; the machine whirs and ticks steadily.", back="STAGE012")
stage(44, "study", "A brass plate on the machine: 'Gear first, then the cover, then the lever. "
      "The bookcase obeys its panel.'", back="STAGE012")
stage(47, "study", "Between the machine and the bookcase, a drive chain runs into the wall.", back="STAGE012")
stage(18, "study", "The bookcase. A control panel is set into its side.", back="STAGE012",
      hot=[("Panel", "Idou20brask", "The control panel")])
stage(19, "study", "Where the bookcase stood: a narrow door with a brass lock.", back="STAGE012",
      hot=[("Door", "Idou19brask", "The narrow door")])
stage(48, "study", "The control panel, dark, with an empty socket for a lever.", back="Idou47brask",
      hot=[("Socket", "Item6use1brask", "The lever socket")])
stage(49, "study", "The control panel: its lamp glows, but the lever socket is empty.", back="Idou47brask",
      hot=[("Socket", "Item6use2brask", "The lever socket")])
stage(50, "study", "The control panel: the lever is fitted, but the panel stays dark.", back="Idou47brask")
stage(51, "study", "The control panel glows; the fitted lever waits, raised.", back="Idou47brask",
      hot=[("Lever", "Idou18brask", "Throw the lever")])
stage(52, "study", "The lever is thrown. A red button blinks on the panel.", back="Idou47brask",
      hot=[("Button", "BraskAnime2.Amime1", "Press the red button")])
stage(46, "study", "Gears grind: the bookcase slides aside, shelf by shelf.", back="Idou47brask")
stage(37, "study", "The bookcase has ground aside, showing a narrow door in the wall.", back="STAGE012",
      hot=[("Door", "Idou19brask", "The narrow door")])
stage(53, "study", "The narrow door behind the bookcase, with a brass lock.", back="Idou47brask",
      hot=[("Lock", "Item1use1brask", "The brass lock")])

# --- the hidden study behind the bookcase

stage(54, "hidden", "A hidden study: a narrow room with a desk. Its door leads back to the study.",
      walls=(58, 56),
      hot=[("Exit", "Idou38brask", "Back through the door"), ("Desk", "STAGE100", "The desk"),
           ("Floor", "Idou34brask", "The floor by the desk")])
stage(56, "hidden", "Hidden study, right wall: a floor winch and a shelf of ledgers.", walls=(54, 57),
      hot=[("Winch", "Idou32brask", "The winch"), ("Ledgers", "STAGE102", "The ledgers")])
stage(57, "hidden", "Hidden study, back wall: a pedestal, a small cupboard and an old globe.", walls=(56, 58),
      hot=[("Pedestal", "Idou26brask", "The pedestal"), ("Cupboard", "Idou27brask", "The cupboard"),
           ("CupboardTop", "STAGE077", "On top of the cupboard"), ("Globe", "STAGE078", "The globe")])
stage(58, "hidden", "Hidden study, left wall: a sideboard below a portrait.", walls=(57, 54),
      hot=[("Sideboard", "STAGE064", "The sideboard"), ("Portrait", "STAGE103", "The portrait")])
stage(55, "hidden", "Under the rug: the outline of a trapdoor, shut fast from below.", back="STAGE054")
stage(100, "hidden", "The desk: a journal and an iron strongbox with four dials.", back="STAGE054",
      hot=[("Strongbox", "Idou25brask", "The strongbox"), ("Journal", "STAGE101", "The journal")])
stage(101, "hidden", "The journal: 'The cellar stair opens only when the crawlspace and the winch are "
      "both let go.'", back="STAGE100")
stage(67, "hidden", "The strongbox, locked: four dials numbered 0 to 5.", back="STAGE100",
      hot=[("Answer", "Braskbox3Answer.AnswerButton", "Turn the handle", ((0, 200), (420, 140)))])
stage(68, "hidden", "The strongbox opens: a silver key.", back="STAGE100",
      hot=[("Key", "Item1get3brask", "The silver key")])
stage(69, "hidden", "The strongbox, open and empty.", back="STAGE100")
stage(102, "hidden", "Ledgers of clock repairs. The last page: 'Wardrobe lock: silver.'", back="STAGE056")
stage(103, "hidden", "A portrait of the clockmaker, holding a lit lamp up to a dark wall.", back="STAGE058")
stage(64, "hidden", "The sideboard: a left door held by screws, and a right door.", back="STAGE058",
      hot=[("Left", "Idou21brask", "The left door"), ("Right", "Idou22brask", "The right door"),
           ("Top", "STAGE066", "On top")])
stage(59, "hidden", "The sideboard's left door: four screws hold it shut.", back="STAGE064",
      hot=[("Screws", "Item5use3brask", "The screws")])
stage(60, "hidden", "The left door is off: inside, a card shows four numbers: {lock3}.", back="STAGE064")
stage(61, "hidden", "The sideboard's right door, closed, with a small knob.", back="STAGE064",
      hot=[("Knob", "Idou23brask", "Pull the knob")])
stage(62, "hidden", "The right door stands open on a dark shelf.", back="STAGE064",
      hot=[("Shelf", "Idou24brask", "The dark shelf")])
stage(65, "hidden", "On the dark shelf, a scrap of newspaper with a number circled: {lock4}.", back="Idou22brask")
stage(66, "hidden", "On top of the sideboard: a candlestick with no candle.", back="STAGE064")
stage(72, "hidden", "A pedestal with a music box standing on it.", back="STAGE057",
      hot=[("MusicBox", "Item10get1brask", "The music box")])
stage(73, "hidden", "The pedestal, bare: a round recess on top.", back="STAGE057",
      hot=[("Recess", "Item10use1brask", "The recess")])
stage(74, "hidden", "The music box sits back in its recess. Nothing happens; it seems to belong elsewhere.",
      back="STAGE057", hot=[("MusicBox", "Item10get2brask", "The music box")])
stage(75, "hidden", "The small cupboard, its door ajar: an oil can.", back="STAGE057",
      hot=[("OilCan", "Item9get1brask", "The oil can")])
stage(76, "hidden", "The small cupboard, empty.", back="STAGE057")
stage(77, "hidden", "On top of the cupboard, a note: 'A drop of oil wakes whatever rust has stopped.'",
      back="STAGE057")
stage(78, "hidden", "An old globe. Someone has circled a small island in pencil.", back="STAGE057")
stage(107, "hidden", "The floor winch: a drum of chain and an empty square socket.", back="STAGE056",
      hot=[("Socket", "Item6use3brask", "The square socket")])
stage(106, "hidden", "The long handle slides into the winch socket and locks in place.", back="Idou32brask")
stage(108, "hidden", "The winch, its handle fitted.", back="STAGE056",
      hot=[("Crank", "BraskAnime4.Amime1", "Crank the winch")])
stage(109, "hidden", "You crank the winch: below it, floorboards drop away one by one.", back="STAGE056")
stage(110, "hidden", "The winch is wound tight; its chain runs taut into the floor.", back="STAGE056")

# --- the attic above the ceiling hatch

stage(85, "attic", "The attic by the hatch: low rafters, a floor grate and an iron-bound chest.", walls=(87, 87),
      hot=[("Down", "STAGE014", "Down the hatch"), ("Grate", "Idou35brask", "The floor grate"),
           ("Chest", "Idou30brask", "The chest"), ("Trunk", "STAGE090", "An old trunk")])
stage(87, "attic", "The attic's far end: a crawlspace under the eaves, a rocking horse, a round window.",
      walls=(85, 85),
      hot=[("Crawlspace", "STAGE086", "The crawlspace"), ("Horse", "STAGE088", "The rocking horse"),
           ("Window", "STAGE089", "The round window"), ("Beam", "STAGE092", "A carved beam"),
           ("Portraits", "STAGE091", "Stacked portraits"), ("Clock", "STAGE093", "A broken clock")])
stage(86, "attic", "The mouth of the crawlspace under the eaves.", back="STAGE087",
      hot=[("Crawl", "Idou29brask", "Crawl inside")])
stage(79, "attic", "The crawlspace: too dark to see. An empty bracket on the wall could hold a light.",
      back="STAGE086", hot=[("Bracket", "Item8use1brask", "The bracket")])
stage(80, "attic", "The flashlight lights the crawlspace: a lever stands raised in the boards.", back="STAGE086",
      hot=[("Lever", "Idou28brask", "Pull the lever")])
stage(81, "attic", "The lever is down. Something below has come loose; a grille in the floor rattles.",
      back="STAGE086", hot=[("Grille", "BraskAnime3.Amime1", "Lift the grille")])
stage(82, "attic", "Through the grille: far below, seven counterweights drop away one by one.", back="STAGE086")
stage(83, "attic", "The grille is open over a shaft that leads down into the dark.", back="STAGE086",
      hot=[("Shaft", "Idou33brask", "Climb down the shaft")])
stage(63, "attic", "The floor grate: darkness below, and a cold draught.", back="STAGE085")
stage(98, "attic", "The iron-bound chest, lid shut. Its lock has an odd hollow.", back="STAGE085",
      hot=[("Lid", "LRbox1brask", "Lift the lid"), ("Lock", "Idou31brask", "The lock"),
           ("Behind", "Item5get2zelt", "Behind the chest")])
stage(95, "attic", "The chest's lock: a hollow shaped like a small flask.", back="Idou30brask",
      hot=[("Hollow", "Item3use3brask", "The hollow")])
stage(96, "attic", "The flask sits in the hollow; the latch has sprung.", back="Idou30brask",
      hot=[("Closer", "STAGE097", "Look closer")])
stage(97, "attic", "Close up, the flask glows faintly green in its hollow.", back="Idou31brask")
stage(104, "attic", "The chest lid is up: a long lever handle lies inside.", back="STAGE085",
      hot=[("Handle", "Item6get2brask", "The long handle")])
stage(105, "attic", "The chest, open and empty.", back="STAGE085")
stage(99, "attic", "Behind the chest: dust, and old scratches on the floor.", back="STAGE085")
stage(88, "attic", "The rocking horse. A paper tucked in its saddle: 'Light the lamp where the candle burns.'",
      back="STAGE087")
stage(89, "attic", "A round attic window, grimy with age. The garden lies far below.", back="STAGE087")
stage(90, "attic", "An old trunk full of moth-eaten clothes, and a letter.", back="STAGE085",
      hot=[("Letter", "STAGE094", "The letter")])
stage(91, "attic", "Stacked portraits, their faces turned to the wall.", back="STAGE087")
stage(92, "attic", "A carving on the beam: two arrows pointing down, marked 'crawlspace' and 'winch'.",
      back="STAGE087")
stage(93, "attic", "A broken clock, its pendulum missing.", back="STAGE087")
stage(94, "attic", "The letter: 'My music box must sing in the vault, or the hatch will never open.'",
      back="STAGE090")

# --- the stair and the cellar

stage(111, "stair", "A steep stair, opened in the floor, leads down into the cellar.",
      hot=[("Down", "Idou36brask", "Down the stair"), ("Up", "STAGE054", "Up to the hidden study")])
stage(112, "cellar", "The cellar at the foot of the stair: a wall for a painting, and an iron box.",
      walls=(117, 115),
      hot=[("Up", "Idou37brask", "Up the stair"), ("Painting", "Idou39brask", "The painting wall"),
           ("IronBox", "Idou41brask", "The iron box"), ("Underside", "STAGE125", "Under the stair")])
stage(115, "cellar", "Cellar, east side: a brass mechanism with a glass eye, beside a stone archway.",
      walls=(112, 116),
      hot=[("Mechanism", "Idou42brask", "The mechanism"), ("Archway", "Idou44brask", "The archway"),
           ("Grille", "STAGE118", "Look at the archway"), ("Pipes", "STAGE126", "The pipes")])
stage(116, "cellar", "Cellar, south side: a candle burns in an alcove beside a dark mural.", walls=(115, 117),
      hot=[("Candle", "STAGE113", "The candle alcove"), ("Mural", "STAGE114", "The mural"),
           ("Workbench", "STAGE127", "The workbench")])
stage(117, "cellar", "Cellar, west side: wine racks, a crate, a cracked mirror and a cold furnace.",
      walls=(116, 112),
      hot=[("Crate", "STAGE119", "The crate"), ("Racks", "STAGE120", "The wine racks"),
           ("Mirror", "STAGE121", "The mirror"), ("Furnace", "STAGE128", "The furnace")])
stage(113, "cellar", "The alcove: a fat candle burns steadily.", back="STAGE116",
      hot=[("Flame", "Item2use3brask", "The flame")])
stage(114, "cellar", "The mural: a night sky painted black on black, too dark to make out.", back="STAGE116",
      hot=[("Mural", "Item2use2brask", "Hold up a light")])
stage(118, "cellar", "The archway close up.", back="STAGE115")
stage(119, "cellar", "The crate: straw, and a note: 'The eye sees only violet light.'", back="STAGE117")
stage(120, "cellar", "Wine racks; every bottle is empty.", back="STAGE117")
stage(121, "cellar", "A cracked mirror. In it, the cellar behind you.", back="STAGE117")
stage(122, "cellar", "The painting of a stern clockmaker, hanging a little crooked.", back="STAGE112")
stage(123, "cellar", "Where the painting hung: a small steel panel in the wall.", back="STAGE112",
      hot=[("Panel", "Idou40brask", "The steel panel")])
stage(124, "cellar", "The steel panel: twelve little switches behind a glass door.", back="Idou39brask",
      hot=[("Switches", "Idou43brask", "Open the glass door")])
stage(141, "cellar", "Twelve switches, all down, and a lever beneath them.", back="Idou40brask",
      hot=[("Answer", "Braskbox5Answer.AnswerButton", "Pull the lever", ((0, 250), (420, 140)))])
stage(142, "cellar", "The panel slides open: a long winding key.", back="Idou40brask",
      hot=[("Key", "Item7get2brask", "The long winding key")])
stage(143, "cellar", "The switch panel, open and empty.", back="Idou40brask")
stage(132, "cellar", "The iron box, locked: four number dials.", back="STAGE112",
      hot=[("Answer", "Braskbox4Answer.AnswerButton", "Turn the wheel", ((0, 200), (420, 140)))])
stage(133, "cellar", "The iron box opens: a violet lens, just the size of a flashlight's.", back="STAGE112",
      hot=[("Lens", "Item8get2brask", "The violet lens")])
stage(134, "cellar", "The iron box, open and empty.", back="STAGE112")
stage(135, "cellar", "The mechanism: its glass eye is dull and blind.", back="STAGE115",
      hot=[("Eye", "Item8use2brask", "The glass eye")])
stage(136, "cellar", "The glass eye glows violet; a lever and a winding hole are free to move.",
      back="STAGE115",
      hot=[("Lever", "BraskAnime5.Amime1", "Pull the lever"), ("WindingHole", "Item7use2brask", "The winding hole")])
stage(137, "cellar", "Across the cellar the painting rattles on its hook, and falls.", back="STAGE115")
stage(138, "cellar", "The mechanism is wound; a big release handle waits.", back="STAGE115",
      hot=[("Release", "BraskAnime6.Amime1", "Pull the release")])
stage(140, "cellar", "The mechanism hammers: the grille's bars swing aside one by one.", back="STAGE115")
stage(139, "cellar", "The grille stands open: the archway leads into a vault.", back="STAGE115",
      hot=[("Archway", "Idou44brask", "Into the vault")])
stage(125, "cellar", "Under the stair: chalk tally marks on the wall.", back="STAGE112",
      hot=[("Tally", "STAGE130", "The tally marks")])
stage(126, "cellar", "Pipes run along the ceiling, dripping now and then.", back="STAGE115",
      hot=[("Drip", "STAGE131", "Where it drips")])
stage(127, "cellar", "A workbench with a vice and a calendar above it.", back="STAGE116",
      hot=[("Calendar", "STAGE129", "The calendar")])
stage(128, "cellar", "A cold furnace, its door rusted open.", back="STAGE117")
stage(129, "cellar", "The calendar: one day is circled, with 'lamp oil' written beside it.", back="STAGE127")
stage(130, "cellar", "Someone counted days here: forty marks, then they stop.", back="STAGE125")
stage(131, "cellar", "Water drips into a tin cup that has long since overflowed.", back="STAGE126")

# --- the vault beyond the archway

stage(144, "vault", "A small vault: an iron hook on the wall, a plate in the floor, a hatch in the ceiling.",
      back="STAGE115",
      hot=[("Hook", "STAGE024", "The iron hook"), ("Plate", "Idou46brask", "The floor plate"),
           ("Hollow", "Idou45brask", "Under the hatch"), ("Inscription", "STAGE145", "An inscription"),
           ("Niche", "STAGE146", "A niche"), ("Shelf", "STAGE152", "A shelf")])
stage(145, "vault", "An inscription: 'One light for the way home, one song for the way out.'", back="STAGE144")
stage(146, "vault", "A niche: the clockmaker's tools, neatly laid out, and a small portrait.", back="STAGE144",
      hot=[("Portrait", "STAGE155", "The portrait")])
stage(152, "vault", "A shelf of the clockmaker's notebooks.", back="STAGE144",
      hot=[("Notebook", "STAGE154", "The last notebook")])
stage(154, "vault", "The last notebook: 'Whoever reaches this vault may choose: the light, or the sky.'",
      back="STAGE152")
stage(155, "vault", "A small portrait of the clockmaker, smiling for once.", back="STAGE146")
stage(24, "vault", "An iron hook on the vault wall, shaped to hold a lamp.", back="STAGE144",
      hot=[("Hook", "Item2use4brask", "Hang a light")])
stage(25, "vault", "The lit lamp hangs on the hook. Its light draws a doorway on the bare wall.", back="STAGE144",
      hot=[("Doorway", "BraskAnime7.Amime1", "Step into the light")])
stage(153, "vault", "You step into the lamplight; the wall dissolves, veil by veil.", back="STAGE144")
stage(147, "vault", "The floor plate: four screws hold it down.", back="STAGE144",
      hot=[("Screws", "Item5use4brask", "The screws")])
stage(148, "vault", "The plate is off: beneath it, a round hollow.", back="STAGE144",
      hot=[("Hollow", "Idou45brask", "The hollow")])
stage(149, "vault", "The floor under the ceiling hatch, covered by the plate.", back="STAGE144")
stage(150, "vault", "A round hollow in the floor, just the size of a music box.", back="STAGE144",
      hot=[("Hollow", "Item10use2brask", "The hollow")])
stage(151, "vault", "The music box plays in the hollow; the ceiling hatch swings open onto daylight.",
      back="STAGE144", hot=[("Climb", "GameEnding2", "Climb out")])

# ---------------------------------------------------------------------------------------------
# The objects that ImageDel hides (or, for Kesi1 and Kesi2, shows) as the flags change:
# number -> (stage, what it shows, optional hotspot on it (Key, binding, label)).
# Kesi1 and Kesi2 start hidden, the others shown.

KESI = {
    1: (114, "Glowing stars, left half: {lock5a}", None),
    2: (114, "Glowing stars, right half: {lock5b}  (● switch up, ○ switch down)", None),
    3: (5, "A clockwork latch holds the doors shut", None),
    4: (10, "The cabinet doors, shut", None),
    5: (1, "Lace curtains, drawn shut", None),
    6: (21, "Too dark to read", None),
    7: (71, "A flask of lamp oil on the shelf", ("Flask", "Item3get2brask", "Take the flask")),
    8: (20, "The desk lies in deep shadow", None),
    9: (38, "The cabinet door's shadow over the dresser", None),
    10: (81, "A brass gear wedged beside the grille", ("Gear", "Item4get1zelt", "Take the gear")),
    11: (12, "An empty gear socket on the machine", None),
    12: (12, "The machine's lever, raised", None),
    13: (12, "The tall bookcase against the wall", None),
    14: (18, "The panel's lamp, dark", None),
    15: (18, "The panel's switch lever, up", None),
    16: (47, "The drive chain, wound tight", None),
    17: (36, "A flashlight", ("Flashlight", "Item8get1brask", "Take the flashlight")),
    18: (86, "Pitch darkness inside", None),
    19: (86, "A lever stands raised inside", None),
    20: (98, "The chest's latch, locked", None),
    21: (56, "The winch's socket, empty", None),
    22: (58, "The sideboard's right door, shut", None),
    23: (54, "A rug lies flat on the floor", None),
    24: (64, "The right door, shut", None),
    25: (112, "A painting of a stern clockmaker", None),
    26: (115, "An iron grille bars the archway", None),
    27: (121, "The painting, reflected", None),
    28: (138, "The iron grille beside the mechanism", None),
    29: (118, "Thick iron bars set deep in stone", None),
    30: (144, "A plate bolted over the floor", None),
    31: (144, "The ceiling hatch, sealed", None),
    32: (121, "The grille, reflected", None),
}

# The objects the timed sequences hide: (component, field, stage, what it shows). The object is
# named after the field, or Component_Field where another sequence uses the same field name.

SEQUENCE_OBJECTS = [
    ("BraskAmime1", "Race1", 27, "The left lace curtain"),
    ("BraskAmime1", "Race2", 27, "The right lace curtain"),
    *[("BraskAnime2", f"Bed{i}", 46, f"Bookcase section {i}") for i in range(1, 5)],
    *[("BraskAnime3", f"tika{i}", 82, f"Counterweight {i}") for i in range(1, 8)],
    *[("BraskAnime4", f"tika{i}", 109, f"Floorboard {i}") for i in range(1, 8)],
    ("BraskAnime5", "Pic1", 137, "The painting on its hook"),
    *[("BraskAnime6", f"Bed{i}", 140, f"Grille bar {i}") for i in range(1, 4)],
    *[("BraskAnime7", f"Bed{i}", 153, f"Veil {i}") for i in range(1, 5)],
]

SEQUENCES = ["BraskAmime1", "BraskAnime2", "BraskAnime3", "BraskAnime4", "BraskAnime5", "BraskAnime6",
             "BraskAnime7"]

# Dial locks: the stage that shows the dials, and one picture per dial value. The dial count,
# value count and solution come from the lock rows of content/room1.rules.

DIGITS = [f"dials/digit{v}.png" for v in range(10)]
LOCKS = {
    "Braskbox1Answer": dict(stage=6, pictures=DIGITS),
    "Braskbox2Answer": dict(stage=31, pictures=DIGITS[:6]),
    "Braskbox3Answer": dict(stage=67, pictures=DIGITS[:6]),
    "Braskbox4Answer": dict(stage=132, pictures=DIGITS),
    "Braskbox5Answer": dict(stage=141, pictures=["dials/switch_down.png", "dials/switch_up.png"]),
}

# ---------------------------------------------------------------------------------------------
# Item views, in strip order: view -> (text, hotspots). A close button bound to
# ItemWaku.ITEM_CLOSE is added to every view; back=V adds a button to view V. Hotspots name
# their binding in full. Object names: View<view> for the view, <view><Key> for its buttons.

def to_view(v):
    return f"MoveAboutItems.{v}"


ITEM_VIEWS = {
    "ITEM1_1": ("A brass key, heavy and old.", None, []),
    "ITEM1_2": ("A silver key with a clover-shaped bow.", None, []),
    "ITEM1_3": ("A tiny gold key, no longer than a fingernail.", None, []),
    "ITEM2_1": ("An oil lamp, empty and dry. Its oil cap unscrews.", None,
                [("OilCap", "Moves.Item3use1brask", "The oil cap")]),
    "ITEM2_2": ("The lamp, filled with oil. The empty flask stands beside it.", None,
                [("Flask", "Moves.Item3get1brask", "The empty flask")]),
    "ITEM2_3": ("The lamp, lit: a warm, steady flame.", None, []),
    "ITEM3_1": ("A small glass flask of lamp oil, corked.", None,
                [("Neck", "Moves.Item2use1brask", "The neck of the flask")]),
    "ITEM3_2": ("The empty flask. Something rattles inside when you shake it.", None,
                [("Cork", ["Moves.Item3use2brask", "Moves.Idou01brask"], "The cork")]),
    "ITEM3_3": ("The cork is out: a tiny gold key drops into your palm.", "ITEM3_2",
                [("Key", "Moves.Item1get1brask", "The gold key")]),
    "ITEM3_4": ("The flask, uncorked and empty.", "ITEM3_2", []),
    "ITEM4_1": ("A brass gear with twelve teeth.", None, [("TurnOver", to_view("ITEM4_2"), "Turn it over")]),
    "ITEM4_2": ("The back of the gear, stamped 'WEST WALL'.", "ITEM4_1", []),
    "ITEM5_1": ("A screwdriver with a worn wooden handle.", None, [("Handle", to_view("ITEM5_3"), "The handle")]),
    "ITEM5_2": ("The screwdriver, a fleck of rust on its tip.", None, []),
    "ITEM5_3": ("The end of the handle: initials carved, 'J.H.'", "ITEM5_1", []),
    "ITEM6_1": ("An iron lever handle, its square end worn smooth.", None, []),
    "ITEM6_2": ("A long lever handle with a square end.", None, [("End", to_view("ITEM6_3"), "The square end")]),
    "ITEM6_3": ("The square end of the long handle: it would fit a winch.", "ITEM6_2", []),
    "ITEM7_1": ("A short winding key, like a clock's.", None, []),
    "ITEM7_2": ("A long winding key, heavy and cold.", None, [("Bit", to_view("ITEM7_3"), "The bit")]),
    "ITEM7_3": ("The long key's bit, marked with a little eye.", "ITEM7_2", []),
    "ITEM8_1": ("A flashlight. Its switch is rusted stiff.", None,
                [("Switch", "Moves.Item9use1brask", "The switch")]),
    "ITEM8_2": ("The flashlight, its switch freed: it shines brightly.", None, []),
    "ITEM8_3": ("The flashlight with a violet lens: it casts a strange light.", None,
                [("Lens", to_view("ITEM8_4"), "Look through the lens")]),
    "ITEM8_4": ("Through the violet lens your fingertips glow.", "ITEM8_3", []),
    "ITEM9_1": ("A small oil can, half full.", None,
                [("Label", to_view("ITEM9_2"), "The label"), ("Spout", to_view("ITEM9_3"), "The spout"),
                 ("Base", to_view("ITEM9_4"), "The base")]),
    "ITEM9_2": ("The label: 'A drop for anything rusted stiff.'", "ITEM9_1", []),
    "ITEM9_3": ("A single golden drop trembles at the tip of the spout.", "ITEM9_1", []),
    "ITEM9_4": ("The base of the can, stamped with a tiny cog.", "ITEM9_1", []),
    "ITEM10_1": ("A music box, its crank rusted solid.", None,
                 [("Crank", "Moves.Item9use2brask", "The crank"), ("Lid", to_view("ITEM10_5"), "Open the lid")]),
    "ITEM10_2": ("The music box, its crank freed; it plays a few bright notes.", None,
                 [("Underside", "Moves.Idou02brask", "Turn it over")]),
    "ITEM10_3": ("The underside of the music box: a worn maker's plate.", "ITEM10_2", []),
    "ITEM10_4": ("The underside: beside the maker's plate, scratched letters: 'for the vault'.", "ITEM10_2", []),
    "ITEM10_5": ("Inside the lid: a tiny mirror and a faded photograph.", "ITEM10_1", []),
}

# The inventory bar: per item, the label and card colour of each form, first form first. The slot's
# icon object ItemK shows the last form; each earlier form is a variant child IconK_F drawn on
# top of it (later children draw on top, so the earliest form comes last), and ItemIcon hides
# the variants as the item changes.

ITEM_FORMS = {
    1: [("Brass key", [0.78, 0.6, 0.25]), ("Silver key", [0.75, 0.77, 0.8]), ("Gold key", [0.95, 0.8, 0.2])],
    2: [("Empty lamp", [0.5, 0.45, 0.4]), ("Oil lamp", [0.6, 0.5, 0.3]), ("Lit lamp", [1.0, 0.75, 0.3])],
    3: [("Oil flask", [0.55, 0.7, 0.4]), ("Empty flask", [0.7, 0.85, 0.8])],
    4: [("Gear", [0.8, 0.65, 0.3])],
    5: [("Screwdriver", [0.55, 0.4, 0.3])],
    6: [("Lever handle", [0.45, 0.45, 0.48]), ("Long handle", [0.35, 0.38, 0.45])],
    7: [("Winding key", [0.7, 0.55, 0.3]), ("Long key", [0.6, 0.5, 0.35])],
    8: [("Flashlight", [0.4, 0.4, 0.42]), ("Flashlight (on)", [0.9, 0.9, 0.6]), ("Violet light", [0.6, 0.4, 0.85])],
    9: [("Oil can", [0.6, 0.3, 0.25])],
    10: [("Music box", [0.5, 0.35, 0.3]), ("Music box (oiled)", [0.7, 0.45, 0.35])],
}

# Room music and the sound-effect list.
ROOM_MUSIC = "bgm_room"
SOUND_CLIPS = [f"se{n:02d}" for n in range(37)]

# ---------------------------------------------------------------------------------------------
# Reading the rule file


def read_locks():
    """Lock rows of the rule file: name -> (dials, values, solution)."""
    locks = {}
    pattern = re.compile(r"^lock\s+(\w+)\s+dials\s+(\d+)\s+values\s+(\d+)\s+solution\s+([\d\s]+?)"
                         r"(?:\s+needs\s+\d+)?\s*:")
    for line in RULES.read_text(encoding="utf-8").splitlines():
        m = pattern.match(line)
        if m:
            solution = [int(v) for v in m.group(4).split()]
            locks[m.group(1)] = (int(m.group(2)), int(m.group(3)), solution)
    return locks


def read_public_handlers():
    """Every Owner.Operation of the rule file that a button must call: all handlers but Start,
    Update and those that other rows call or schedule, plus each lock's dial and answer
    operations."""
    handlers, internal = [], set()
    owner = None
    for raw in RULES.read_text(encoding="utf-8").splitlines():
        line = raw.split("#", 1)[0].rstrip()
        if not line:
            continue
        if not line[0].isspace():
            if line.startswith("lock "):
                name, dials = line.split()[1], int(line.split()[3])
                handlers += [f"{name}.PushBotton{k}" for k in range(1, dials + 1)] + [f"{name}.AnswerButton"]
                owner = None
                continue
            owner = line.split(".")[0]
            handlers.append(line.strip())
            continue
        if owner:
            for m in re.finditer(r"\b(?:call|after\s+[\d.]+)\s+(\w+)", line):
                internal.add(f"{owner}.{m.group(1)}")
    return [h for h in handlers if h not in internal and h.split(".")[1] not in ("Start", "Update")]


def clue_texts(locks):
    def digits(name):
        return " · ".join(str(v) for v in locks[name][2])

    def lights(values):
        return " ".join("●" if v else "○" for v in values)

    pattern = locks["Braskbox5Answer"][2]
    half = len(pattern) // 2
    return {
        "lock1": " – ".join(str(v) for v in locks["Braskbox1Answer"][2]),
        "lock2": digits("Braskbox2Answer"),
        "lock3": digits("Braskbox3Answer"),
        "lock4": digits("Braskbox4Answer"),
        "lock5a": lights(pattern[:half]),
        "lock5b": lights(pattern[half:]),
    }

# ---------------------------------------------------------------------------------------------
# Writing TOML


def value(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, (int, float)):
        if float(v).is_integer():
            return str(int(v))
        return repr(float(v))
    if isinstance(v, str):
        return json.dumps(v, ensure_ascii=False)
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(value(x) for x in v) + "]"
    raise TypeError(v)


class Scene:
    def __init__(self):
        self.out = []
        self.names = set()

    def comment(self, text):
        self.out.append("")
        for line in text.splitlines():
            self.out.append(f"# {line}" if line else "#")

    def obj(self, name, parent=None, position=None, size=None, active=None, components=()):
        if name in self.names:
            raise SystemExit(f"gen_room1: object '{name}' defined twice")
        self.names.add(name)
        o = self.out
        o.append("")
        o.append("[[object]]")
        o.append(f"name = {value(name)}")
        if parent:
            o.append(f"parent = {value(parent)}")
        if active is not None:
            o.append(f"active = {value(active)}")
        if position is not None:
            o.append(f"position = {value(list(position))}")
        if size is not None:
            o.append(f"size = {value(list(size))}")
        for comp in components:
            o.append("  [[object.component]]")
            o.append(f"  type = {value(comp[0])}")
            for key, v in comp[1].items():
                o.append(f"  {key} = {value(v)}")
        return name


def image(color, picture=None):
    fields = {}
    if picture:
        fields["picture"] = picture
    fields["color"] = color
    return ("Image", fields)


def text(s, size=36, color=COLOR_TEXT):
    return ("Text", {"text": s, "fontSize": size, "color": color})


def button(bindings):
    if isinstance(bindings, str):
        bindings = [bindings]
    return ("Button", {"onTap": [b if "." in b else f"Moves.{b}" for b in bindings]})


def lighter(color, by=0.08):
    return [round(min(1.0, c + by), 3) for c in color]

# ---------------------------------------------------------------------------------------------
# Building the scene


def build():
    locks = read_locks()
    missing = set(LOCKS) - set(locks)
    if missing:
        raise SystemExit(f"gen_room1: no lock row in {RULES.name} for {', '.join(sorted(missing))}")
    clues = clue_texts(locks)
    for n in range(1, 156):
        if n not in STAGES:
            raise SystemExit(f"gen_room1: stage {n:03d} has no entry in STAGES")
        if not (STAGES[n]["walls"] or STAGES[n]["back"] or n in WAY_BACK_BY_HOTSPOT):
            raise SystemExit(f"gen_room1: stage {n:03d} has no way back")

    s = Scene()
    s.out.append("# The room scene. Written by tools/gen_room1.py from its design tables: edit those and run")
    s.out.append("# the script again rather than this file. The menu windows and dialogs at the end come from")
    s.out.append("# content/parts/room1_*.toml as they stand.")

    s.comment("Persistent managers, each on its own object, so that the room can start on its own; a copy\n"
              "from an earlier scene removes the one here. The sound-effect player sits on its source's\n"
              "object so that the source survives with it.")
    s.obj("GdManager", components=[("GdManager", {})])
    s.obj("FadeManager", components=[("FadeManager", {})])
    s.obj("FlagManager", components=[("FlagManager", {})])
    s.obj("AudioSource_SE", components=[("AudioSource", {"loop": False}),
                                        ("AudioManager", {"AudioSource_SE": "AudioSource_SE", "clip": SOUND_CLIPS})])

    s.comment("Backdrop")
    s.obj("RoomBackground", size=CANVAS, components=[image([0.06, 0.06, 0.07])])

    kesi_by_stage, seq_by_stage = {}, {}
    for k, (st, label, hot) in KESI.items():
        kesi_by_stage.setdefault(st, []).append((k, label, hot))
    for comp, field, st, label in SEQUENCE_OBJECTS:
        seq_by_stage.setdefault(st, []).append((comp, field, label))
    lock_by_stage = {info["stage"]: name for name, info in LOCKS.items()}
    seq_fields = {}
    for comp, field, _, _ in SEQUENCE_OBJECTS:
        seq_fields.setdefault(field, set()).add(comp)

    def seq_object_name(comp, field):
        return f"{comp}_{field}" if len(seq_fields[field]) > 1 else field

    bound = []  # every binding of every button, for the check below

    def hotspot(name, parent, bindings, label, pos, size, fill=COLOR_HOTSPOT, font=36):
        bound.extend([bindings] if isinstance(bindings, str) else bindings)
        s.obj(name, parent=parent, position=pos, size=size,
              components=[image(fill), text(label, font), button(bindings)])

    # --- stages
    s.comment("The room window between the banners. Both strips sit at y = 0 inside it, since every\n"
              "setter writes the whole position.")
    s.obj("RoomWindow", position=(0, VIEW_CENTRE_Y))
    s.comment(f"The stage strip: stage n at local x = (n - 1) x {STAGE_STEP}; the room shows stage 001 first.")
    s.obj("PanelRooms", parent="RoomWindow", position=(0, 0))
    for n in range(1, 156):
        st = STAGES[n]
        name = f"Stage{n:03d}"
        color = AREA_COLORS[st["area"]]
        s.obj(name, parent="PanelRooms", position=((n - 1) * STAGE_STEP, 0), size=VIEW_SIZE,
              components=[image(color)])
        s.obj(f"{name}Caption", parent=name, position=CAPTION[0], size=CAPTION[1],
              components=[text(st["text"].format(**clues), CAPTION[2])])
        cells = iter([(x, y) for y in GRID_Y for x in GRID_X])
        for hot in st["hot"]:
            key, bindings, label = hot[:3]
            place = hot[3] if len(hot) > 3 else None
            if place == "up":
                pos, size = UP
            elif place:
                pos, size = place
            else:
                pos, size = next(cells), GRID_SIZE
            hotspot(f"S{n:03d}{key}", name, bindings, label, pos, size)
        for k, label, hot in kesi_by_stage.get(n, []):
            kname = f"Kesi{k}"
            caption = text(label.format(**clues), 32, [0.1, 0.08, 0.05])
            s.obj(kname, parent=name, position=next(cells), size=GRID_SIZE, active=False if k in (1, 2) else None,
                  components=[image(COLOR_KESI)] + ([] if hot else [caption]))
            if hot:
                hkey, hbind, hlabel = hot
                s.obj(f"{kname}Label", parent=kname, position=(0, -35), size=(GRID_SIZE[0] - 20, 70),
                      components=[caption])
                # On the object itself, so that it goes when the object goes.
                hotspot(f"S{n:03d}{hkey}", kname, hbind, hlabel, (0, 40), (GRID_SIZE[0] - 40, 56),
                        fill=[0.1, 0.08, 0.05, 0.35], font=30)
        for comp, field, label in seq_by_stage.get(n, []):
            s.obj(seq_object_name(comp, field), parent=name, position=next(cells), size=GRID_SIZE,
                  components=[image(COLOR_SEQUENCE), text(label, 34, [0.1, 0.1, 0.15])])
        if n in lock_by_stage:
            lock = lock_by_stage[n]
            dials, values, _ = locks[lock]
            pictures = LOCKS[lock]["pictures"]
            if len(pictures) < values:
                raise SystemExit(f"gen_room1: {lock} needs {values} pictures")
            per_row = 6 if dials > 6 else dials
            pitch = 160 if dials > 6 else 200
            dsize = (140, 170) if dials > 6 else (170, 210)
            for d in range(dials):
                row, col = divmod(d, per_row)
                x = (col - (per_row - 1) / 2) * pitch
                y = (-200 + row * 200) if dials > 6 else -120
                bound.append(f"{lock}.PushBotton{d + 1}")
                s.obj(f"{lock}_boxButton{d}", parent=name, position=(x, y), size=dsize,
                      components=[image([0.92, 0.9, 0.85], pictures[0]), button(f"{lock}.PushBotton{d + 1}")])
        if st["walls"]:
            left, right = st["walls"]
            hotspot(f"S{n:03d}Left", name, f"STAGE{left:03d}", "<", LEFT[0], LEFT[1], COLOR_ARROW, 60)
            hotspot(f"S{n:03d}Right", name, f"STAGE{right:03d}", ">", RIGHT[0], RIGHT[1], COLOR_ARROW, 60)
        if st["back"]:
            hotspot(f"S{n:03d}Back", name, st["back"], "Back", BACK[0], BACK[1], COLOR_ARROW, 44)

    # --- item views
    s.comment(f"The item strip, closed at x = -{STAGE_STEP}: view j at local x = -{STAGE_STEP} x j, nothing at "
              f"x = {STAGE_STEP}.")
    s.obj("PanelItems", parent="RoomWindow", position=(-STAGE_STEP, 0))
    for j, (view, (caption, back, hots)) in enumerate(ITEM_VIEWS.items()):
        name = f"View{view}"
        item = int(view[4:].split("_")[0])
        color = [0.12, 0.12, 0.14]
        s.obj(name, parent="PanelItems", position=(-STAGE_STEP * j, 0), size=VIEW_SIZE,
              components=[image(color)])
        form = min(len(ITEM_FORMS[item]), int(view.split("_")[1]))
        s.obj(f"{name}Picture", parent=name, position=(0, -60), size=(640, 560),
              components=[image(ITEM_FORMS[item][form - 1][1])])
        s.obj(f"{name}Caption", parent=name, position=CAPTION[0], size=CAPTION[1],
              components=[text(caption, CAPTION[2])])
        cells = iter([(x, 330) for x in (-300, 0, 300)])
        for key, bindings, label in hots:
            hotspot(f"{view}{key}", name, bindings, label, next(cells), (280, 130), font=32)
        if back:
            hotspot(f"{view}Back", name, to_view(back), "Back", VIEW_BACK[0], VIEW_BACK[1], COLOR_ARROW, 44)
        hotspot(f"{view}Close", name, "ItemWaku.ITEM_CLOSE", "Close", BACK[0], BACK[1], COLOR_ARROW, 44)
    if len(ITEM_VIEWS) != 34:
        raise SystemExit("gen_room1: the item strip holds 34 views")

    # --- inventory bar
    s.comment("The inventory bar: ten slots, their icons with the earlier forms drawn on top, the selection\n"
              "frames (hidden until an item is selected) and the close-up button.")
    s.obj("ItemBar", position=(0, BAR_CENTRE_Y), size=(1080, 240), components=[image([0.14, 0.12, 0.1])])
    variants = []
    for k in range(1, 11):
        slot = f"Slot{k}"
        hotspot(slot, "ItemBar", f"ItemWaku.ITEM{k:02d}waku", "", (-468 + (k - 1) * 104, -60), (100, 100),
                [0.3, 0.27, 0.24])
        forms = ITEM_FORMS[k]
        last_label, last_color = forms[-1]
        s.obj(f"Item{k}", parent=slot, size=(88, 88), active=False,
              components=[image(last_color), text(last_label, 18, [0, 0, 0])])
        for f in range(len(forms) - 1, 0, -1):
            label, color = forms[f - 1]
            variants.append(f"Icon{k}_{f}")
            s.obj(f"Icon{k}_{f}", parent=f"Item{k}", size=(88, 88),
                  components=[image(color), text(label, 18, [0, 0, 0])])
        s.obj(f"Waku{k}", parent=slot, size=(100, 100), active=False, components=[image([1, 0.85, 0.2, 0.4])])
    hotspot("ExamineButton", "ItemBar", [f"MoveAboutItems.OpenItem{k}" for k in range(1, 11)],
            "Examine the selected item", (0, 65), (520, 80), [0.45, 0.38, 0.25], 36)

    # --- room music
    s.comment("Room music and its volume window.")
    s.obj("AudioSource_BGM", components=[("AudioSource", {"clip": ROOM_MUSIC, "volume": 0.5})])
    # Dark text on the light card, and the title's own words for it in the three languages.
    bound.append("BgmManager.OpenBgmWindow")
    s.obj("MusicButton", position=(-390, -720), size=(260, 120),
          components=[image([0.7, 0.7, 0.72]), text("Music", 48, [0.1, 0.1, 0.12]),
                      button("BgmManager.OpenBgmWindow"),
                      ("TextLocalizer", {"JapaneseText": "音量", "JapaneseFontSize": 0,
                                         "koreanText": "음량", "koreanFontSize": 0,
                                         "ChineseText": "音量", "ChineseFontSize": 0})])
    s.obj("BgmWindow", position=(-4500, 0), size=(900, 560), components=[image([0.95, 0.93, 0.88])])
    s.obj("BgmHeading", parent="BgmWindow", position=(0, -180), size=(800, 120),
          components=[text("Music volume", 60, [0.1, 0.1, 0.12])])
    s.obj("slider3", parent="BgmWindow", position=(0, 0), size=(700, 90),
          components=[image([0.7, 0.7, 0.72]),
                      ("Slider", {"min": 0, "max": 1, "value": 1, "onValueChanged": ["BgmManager.SetVolume"]})])
    hotspot("BgmCloseButton", "BgmWindow", "BgmManager.CloseBgmWindow", "Close", (0, 180), (400, 140),
            [0.7, 0.7, 0.72], 60)
    s.obj("RoomMusic", components=[("BgmManager", {"BgmWindow": "BgmWindow", "AudioSource_BGM": "AudioSource_BGM",
                                                   "slider3": "slider3"})])

    # --- ads
    s.comment("Ads: banners at the top and the bottom (unit identifiers from the build settings), and an\n"
              "interstitial on every return from the background behind the loading overlay Load1.")
    s.obj("Load1", size=CANVAS, active=False,
          components=[image([0, 0, 0, 0.7]), text("Loading...", 56)])
    s.obj("AdHeaderBanner", components=[("AdHeaderBanner", {})])
    s.obj("AdFooterBanner", components=[("AdFooterBanner", {})])
    s.obj("AdResumeInterstitial", components=[("AdResumeInterstitial", {"Load1": "Load1"})])

    # --- room components
    s.comment("The room's components.")
    waku = {f"Waku{k}": f"Waku{k}" for k in range(1, 11)}
    s.obj("Moves", components=[("Moves", {"PanelRooms": "PanelRooms", "PanelItems": "PanelItems", **waku})])
    s.obj("ItemWaku", components=[("ItemWaku", {**waku, "PanelItems": "PanelItems"})])
    s.obj("IconShowDel", components=[("IconShowDel", {f"Item{k}": f"Item{k}" for k in range(1, 11)})])
    order = ["Icon1_1", "Icon1_2", "Icon2_1", "Icon2_2", "Icon3_1", "Icon6_1", "Icon7_1", "Icon8_1", "Icon8_2",
             "Icon10_1"]
    if sorted(order) != sorted(variants):
        raise SystemExit(f"gen_room1: icon variants {variants} do not match ItemIcon's fields")
    s.obj("ItemIcon", components=[("ItemIcon", {v: v for v in order})])
    s.obj("MoveAboutItems", components=[("MoveAboutItems", {"PanelItems": "PanelItems"})])
    s.obj("ImageDel", components=[("ImageDel", {f"Kesi{k}": f"Kesi{k}" for k in range(1, 33)})])
    for lock, info in LOCKS.items():
        dials, values, _ = locks[lock]
        s.obj(lock, components=[(lock, {"PanelRooms": "PanelRooms",
                                        "boxButton": [f"{lock}_boxButton{d}" for d in range(dials)],
                                        "boxPicture": info["pictures"][:values]})])
    for comp in SEQUENCES:
        fields = {"PanelRooms": "PanelRooms"}
        for c, field, _, _ in SEQUENCE_OBJECTS:
            if c == comp:
                fields[field] = seq_object_name(c, field)
        s.obj(comp, components=[(comp, fields)])

    # Every handler a player reaches must be on some button.
    wanted = read_public_handlers()
    have = {b if "." in b else f"Moves.{b}" for b in bound}
    unbound = [h for h in wanted if h not in have]
    if unbound:
        raise SystemExit("gen_room1: no button calls " + ", ".join(unbound))

    text_out = "\n".join(s.out) + "\n"

    # --- parts appended as they stand
    for part in sorted(PARTS.glob("room1_*.toml")):
        names = re.findall(r'^name\s*=\s*"([^"]*)"', part.read_text(encoding="utf-8"), re.MULTILINE)
        clash = sorted(set(names) & s.names)
        if clash:
            raise SystemExit(f"gen_room1: {part.name} defines {', '.join(clash)}, already in the room")
        s.names |= set(names)
        body = part.read_text(encoding="utf-8")
        text_out += f"\n# ---- content/parts/{part.name} ----\n\n" + body
        if not text_out.endswith("\n"):
            text_out += "\n"
    return text_out


def main(argv):
    check = "--check" in argv[1:]
    wanted = build()
    if check:
        have = OUTPUT.read_text(encoding="utf-8") if OUTPUT.exists() else ""
        if have != wanted:
            print(f"{OUTPUT.relative_to(ROOT)} is not what tools/gen_room1.py writes; run it and commit the result",
                  file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(wanted, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
