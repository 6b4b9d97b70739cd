#!/usr/bin/env python3
"""The layering check on small trees: a clean tree passes, each wrong include fails with its line."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_layers.py")

# A small tree with one header per layer and a legal include chain through them.
CLEAN = {
    "platform/core/platcore/CString.h": "#include <string>\n",
    "platform/gui/platgui/gdi.h": "#include <platcore/CString.h>\n#include <QPainter>\n",
    "platform/signal/platsig/dft.h": "#include <fftw3.h>\n",
    "platform/testing/plattest/GuiTest.h": "#include <platgui/gdi.h>\n#include <gtest/gtest.h>\n",
    "basecore/CMakeLists.txt": "suite_library(basecore DIRS foundation numerics zid LINKS platcore)\n",
    "basecore/foundation/AFile.h": "#include <platcore/CString.h>\n",
    "basecore/numerics/ASpline.h": '#include "foundation/AFile.h"\n',
    "basecore/numerics/MT_FFT.cpp": "#include <platsig/dft.h>\n",
    "basecore/zid/AUVXFile.h": '#include "foundation/AFile.h"\n#include "numerics/ASpline.h"\n',
    "basecore/tests/test_util.h": '#include "zid/AUVXFile.h"\n',
    "basecore/tests/zid/zid_file_test.cpp": '#include "test_util.h"\n#include <fftw3.h>\n',
    "gainkit/bandpass/ABandPass.h": "#include <zid/AUVXFile.h>\n",
    "convkit/ConvKit.h": "#include <zid/AUVXFile.h>\n",
    "rawstreams/CMakeLists.txt": "suite_library(rawstreams DIRS core formats LINKS basecore)\n",
    "rawstreams/core/StreamCore.h": '#include "foundation/AFile.h"\n',
    "rawstreams/formats/FormatVDIF.cpp": '#include "core/StreamCore.h"\n',
    "plotkit/CMakeLists.txt": "suite_library(plotkit\n  DIRS axes interaction/trackers  # kit\n  LINKS basecore platgui)\n",
    "plotkit/axes/ABAxis.h": "#include <zid/AUVXFile.h>\n#include <platgui/gdi.h>\n",
    "plotkit/interaction/trackers/ATracker.h": '#include "axes/ABAxis.h"\n',
    "plotkit/tests/axes/axis_test.cpp": ('#include "../../../basecore/tests/test_util.h"\n'
                                         "#include <plattest/GuiTest.h>\n#include <QApplication>\n"),
    "mapworks/imaging/AMakeWork.h": "#include <interaction/trackers/ATracker.h>\n#include <platsig/dft.h>\n",
    "framekit/frames/AFrame.h": "#include <axes/ABAxis.h>\n#include <bandpass/ABandPass.h>\n",
    "programs/datadesk/CMainFrame.h": "#include <frames/AFrame.h>\n#include <imaging/AMakeWork.h>\n",
    "programs/phasebin/config/AfxFormatProbe.cpp": "#include <core/StreamCore.h>\n",
    "programs/datadesk/tests/frame_test.cpp": '#include "../CMainFrame.h"\n#include <plattest/GuiTest.h>\n',
    "bench/make_bench.cpp": '#include "../basecore/tests/test_util.h"\n#include <fftw3.h>\n',
    "build/test/generated.cpp": '#include "../../programs/datadesk/CMainFrame.h"\n',
}

# (what goes wrong, file, its text, what the fault line must say)
WRONG = [
    ("platform including basecore", "platform/core/src/files.cpp", '#include "zid/AUVXFile.h"\n',
     "platform/core/src/files.cpp:1: platcore includes basecore/zid/AUVXFile.h"),
    ("platform core including the GUI module", "platform/core/src/wnd.cpp", "#include <platgui/gdi.h>\n",
     "platcore includes platform/gui/platgui/gdi.h"),
    ("basecore including plotkit", "basecore/zid/AUVXTable.h", "#include <string>\n#include <axes/ABAxis.h>\n",
     "basecore/zid/AUVXTable.h:2: basecore/zid includes plotkit/axes/ABAxis.h (plotkit/axes)"),
    ("basecore including plotkit by a relative path", "basecore/zid/AUVXRead.cpp", '#include "../../plotkit/axes/ABAxis.h"\n',
     "basecore/zid includes plotkit/axes/ABAxis.h"),
    ("foundation including the ZID data model", "basecore/foundation/Convert.h", '#include "zid/AUVXFile.h"\n',
     "basecore/foundation includes basecore/zid/AUVXFile.h"),
    ("numerics including the ZID data model", "basecore/numerics/AFit.h", '#include "zid/AUVXFile.h"\n',
     "basecore/numerics includes basecore/zid/AUVXFile.h"),
    ("the drawing kit including the interaction kit", "plotkit/axes/AGraph.h", '#include "interaction/trackers/ATracker.h"\n',
     "plotkit/axes includes plotkit/interaction/trackers/ATracker.h"),
    ("plotkit including mapworks", "plotkit/axes/AMapGraph.h", "#include <imaging/AMakeWork.h>\n",
     "plotkit/axes includes mapworks/imaging/AMakeWork.h (mapworks)"),
    ("basecore including the GUI module", "basecore/numerics/AFit.cpp", "#include <platgui/gdi.h>\n",
     "basecore/numerics includes platform/gui/platgui/gdi.h (platgui)"),
    ("the signal module including the core", "platform/signal/src/dft.cpp", "#include <platcore/CString.h>\n",
     "platsig includes platform/core/platcore/CString.h (platcore)"),
    ("a library including a program", "mapworks/imaging/AMakeWork.cpp", '#include "../../programs/datadesk/CMainFrame.h"\n',
     "mapworks includes programs/datadesk/CMainFrame.h (programs)"),
    ("gainkit including plotkit", "gainkit/bandpass/ABandPass.cpp", "#include <axes/ABAxis.h>\n",
     "gainkit includes plotkit/axes/ABAxis.h (plotkit/axes)"),
    ("convkit including gainkit", "convkit/ConvKit.cpp", "#include <bandpass/ABandPass.h>\n",
     "convkit includes gainkit/bandpass/ABandPass.h (gainkit)"),
    ("the stream decoders including plotkit", "rawstreams/formats/FormatMark4.cpp", "#include <axes/ABAxis.h>\n",
     "rawstreams includes plotkit/axes/ABAxis.h (plotkit/axes)"),
    ("basecore including the stream decoders", "basecore/zid/AUVXRaw.cpp", "#include <core/StreamCore.h>\n",
     "basecore/zid includes rawstreams/core/StreamCore.h (rawstreams)"),
    ("a decoder source in a folder the library does not build", "rawstreams/FormatOld.cpp", '#include "core/StreamCore.h"\n',
     "rawstreams/FormatOld.cpp: not in a folder that rawstreams builds (core formats)"),
    ("framekit including mapworks", "framekit/frames/AMapFrame.h", "#include <imaging/AMakeWork.h>\n",
     "framekit includes mapworks/imaging/AMakeWork.h (mapworks)"),
    ("mapworks including framekit", "mapworks/imaging/AView.h", "#include <frames/AFrame.h>\n",
     "mapworks includes framekit/frames/AFrame.h (framekit)"),
    ("basecore tests including plotkit", "basecore/tests/zid/zid_read_test.cpp", "#include <axes/ABAxis.h>\n",
     "basecore test includes plotkit/axes/ABAxis.h (plotkit/axes)"),
    ("library code including a test helper", "basecore/zid/AUVXFile.cpp", '#include "../tests/test_util.h"\n',
     "basecore/zid includes basecore/tests/test_util.h (basecore test)"),
    ("library code including the test drivers", "plotkit/axes/ABAxis.cpp", "#include <plattest/GuiTest.h>\n",
     "plotkit/axes includes platform/testing/plattest/GuiTest.h (plattest)"),
    ("Qt outside the platform", "plotkit/axes/A2DAxis.cpp", "#include <QWidget>\n",
     "plotkit/axes includes the platform's own header <QWidget>"),
    ("FFTW outside the platform", "mapworks/imaging/AGridFFT.cpp", "#include <fftw3.h>\n",
     "mapworks/imaging/AGridFFT.cpp:1: mapworks includes the platform's own header <fftw3.h>"),
    ("a source in a folder the library does not build", "plotkit/drawing/AOld.cpp", '#include "axes/ABAxis.h"\n',
     "plotkit/drawing/AOld.cpp: not in a folder that plotkit builds (axes interaction/trackers)"),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root):
    r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return r.returncode, r.stdout


class LayeringCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            code, out = run_check(root)
            self.assertEqual(code, 0, out)
            self.assertIn("no include against the layers", out)

    def test_each_wrong_include_fails_with_its_line(self):
        for what, rel, text, expected in WRONG:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, CLEAN)
                make_tree(root, {rel: text})
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                faults = out.strip().split("\n")[:-1]
                self.assertEqual(len(faults), 1, out)
                self.assertIn(expected, faults[0])

    def test_every_fault_is_listed(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            for _, rel, text, _ in WRONG:
                make_tree(root, {rel: text})
            code, out = run_check(root)
            self.assertEqual(code, 1)
            self.assertIn("layers: %d faults" % len(WRONG), out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
