#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Each seed is described below in the byte layout the targets read
(fuzz/fuzz_input.hpp, fuzz/facade_fuzzer.cpp, fuzz/shift_fuzzer.cpp): one byte
per choice, integers little-endian, an exhausted input reads as zeros. Names are
given by name and turned into their registration positions. Regression inputs
that a fuzzer found are kept beside these as the fuzzer wrote them
(crash-<sha1>); this script leaves them alone.

    python3 fuzz/make_seeds.py
"""
import math
import pathlib
import re
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
NAMES = (ROOT / "catalog/registration/item_names.hpp").read_text()


def names(array):
    body = re.search(array + r" = \{\{?(.*?)\}\}?;", NAMES, re.S).group(1)
    return re.findall(r'"([^"]+)"', body)


VARIABLES = names("kVariableNames")
METHODS = names("kMethodNames")
OWN = {  # the name list each operation picks from
    0: VARIABLES, 1: VARIABLES, 2: VARIABLES, 3: names("kCommandNames"), 4: names("kMenuNames"),
    6: METHODS, 7: METHODS, 8: METHODS, 12: names("kItemArrayNames"), 13: names("kCollectionNames"),
}
OPS = {"VarAttrs": 0, "VarType": 1, "VarValidity": 2, "CmdAttrs": 3, "MenuAttrs": 4, "MethodAttrs": 6,
       "MethodValidity": 7, "Execute": 8, "ArrayAttrs": 12, "CollectionAttrs": 13, "CompilerAttrs": 14, "Init": 15}
SPECIAL_REALS = [0.0, -0.0, 0.5, -1.5, "nan", "inf", "-inf", "max", "lowest", "denorm", 2147483648.0]


def u16(n):
    return struct.pack("<H", n)


def text(s):
    b = s.encode()
    return bytes([len(b)]) + b


def real(v):
    if v in SPECIAL_REALS:
        return bytes([SPECIAL_REALS.index(v)])
    return bytes([255]) + struct.pack("<d", v)


def value(kind, v=None):
    """A Variant: Empty, Byte, Integer, Long, Single, Double, Boolean, String, Object."""
    kinds = ["Empty", "Byte", "Integer", "Long", "Single", "Double", "Boolean", "String", "Object"]
    k = bytes([kinds.index(kind)])
    if kind == "Byte":
        return k + bytes([v])
    if kind == "Integer":
        return k + struct.pack("<h", v)
    if kind == "Long":
        return k + struct.pack("<i", v)
    if kind in ("Single", "Double"):
        return k + real(v)
    if kind == "Boolean":
        return k + bytes([1 if v else 0])
    if kind == "String":
        return k + text(v)
    if kind == "Object":
        return k + bytes([v])  # 0 none, 1 a registered item (then a u16 position), 2 a keyed collection
    return k


def facade(values=(), device=None, fail=None, odd=None, ops=(), german=False):
    """odd: (n, other_class): the n-th object created is Nothing, or of another class."""
    flags = (1 if device is not None else 0) | (2 if german else 0) | (4 if fail is not None else 0)
    flags |= 8 if odd is not None else 0
    out = bytes([flags, len(values)])
    for name, v in values:
        out += u16(VARIABLES.index(name)) + v
    if device is not None:
        told = device.get("told", [])
        out += bytes([device.get("silent", 2), device.get("locked", 0), device.get("mode", 0),
                      device.get("low", 36), device.get("span", 184), len(told)])
        for command, code, once in told:
            out += bytes([command, code, once])
    if fail is not None:
        out += u16(fail - 1)
    if odd is not None:
        out += u16(odd[0] - 1) + bytes([1 if odd[1] else 0])
    out += bytes([len(ops) - 1])
    for op in ops:
        out += op
    return out


def op(name, item=None, raw=None, nulls=0, obj=0, answers=(), in_abort=False):
    """One operation; `item` by name (mode 0), or `raw` bytes as the name (mode 4)."""
    code = OPS[name]
    out = bytes([code, nulls])
    if code == 14:
        return out + bytes([5])  # every operation reads a name; an empty one here
    if code == 15:  # item: which of the eight, obj: which lists are missing
        return out + bytes([5, item, obj])
    out += bytes([0]) + u16(OWN[code].index(item)) if raw is None else bytes([4]) + text(raw)
    if code == 8:
        out += bytes([len(answers)])
        for a in answers:
            if a == "abort":
                out += bytes([3])
            elif a == "cancel":
                out += bytes([4])
            elif isinstance(a, int):
                out += bytes([2]) + struct.pack("<h", a)
            else:
                out += bytes([5]) + text(a)
        return out + bytes([1 if in_abort else 0, obj])
    return out + bytes([obj])


def shift(*cases):
    out = b""
    for v, count in cases:
        out += v + bytes([255]) + struct.pack("<i", count)
    return out


SEEDS = {
    "facade": {
        "describe_units_code": facade(ops=[op("VarAttrs", "units_code"), op("VarValidity", "units_code")]),
        "conditions_on_odd_values": facade(
            values=[("manu_mode", value("Double", "nan")), ("manu_output_select_output", value("String", "2")),
                    ("manu_relay_select_relay", value("Long", -2147483648)),
                    ("manu_conc_tab_point_number", value("Single", "inf")),
                    ("manu_conc_tab_point_select", value("Double", 1e300))],
            ops=[op("VarAttrs", "manu_relay_function"), op("VarValidity", "manu_temperature_offset"),
                 op("MenuAttrs", "root_menu"), op("VarAttrs", "manu_conc_tab_point_select")]),
        "loop_test_run": facade(device={}, ops=[op("Execute", "loop_test", answers=[0, 0, 3])]),
        "master_reset_with_code": facade(device={"locked": 1},
                                         ops=[op("Execute", "master_reset_method", answers=[58, 0, 0, 0])]),
        "fixed_current_refused": facade(
            device={"told": [(40, 3, 0)]},
            ops=[op("Execute", "leave_fixed_current_mode", answers=[0, 0, 1], in_abort=True)]),
        "failing_host_call": facade(fail=40, ops=[op("CmdAttrs", "read_member_of_variable_array"),
                                                  op("MenuAttrs", "hot_key")]),
        "created_nothing": facade(odd=(3, False), ops=[op("MenuAttrs", "hot_key")]),
        "created_other_class": facade(odd=(2, True), ops=[op("VarAttrs", "manu_relay_function")]),
        "registration_without_lists": facade(ops=[op("Init", 1, obj=1), op("Init", 5, obj=3)]),
        "names_not_registered": facade(ops=[op("VarAttrs", raw="Units_code"), op("Execute", raw="loop_test "),
                                            op("ArrayAttrs", raw=""), op("CompilerAttrs")]),
    },
    "shift": {
        "integer_edges": shift((value("Integer", -1), 1), (value("Integer", 16384), 1), (value("Integer", 1), 16)),
        "long_edges": shift((value("Long", 1), 31), (value("Long", -5), -2147483648), (value("Long", 7), 32)),
        "byte_and_others": shift((value("Byte", 200), 1), (value("Double", 2.5), -1), (value("String", "x"), 0)),
    },
}

for target, seeds in SEEDS.items():
    folder = ROOT / "fuzz/corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)
