/*
 * Glue between the viewer's unchanged C and C++ sources and Emscripten's GLUT and fixed-function
 * GL emulation (Debian's Emscripten 3.1.6), linked with --js-library. Each entry mends one place
 * where the browser's GLUT differs from the desktop's, so that the page behaves as the window:
 *
 * - glutWindowStatusFunc is missing: here the page's visibility is the window's status, so a
 *   hidden tab is a hidden window and the trackball asks for no spin frames.
 * - GLUT's motion callback is handed the pointer's previous position: every drag step would come
 *   one event late, its first doing nothing and its last never arriving.
 * - The idle callback runs on a 4 ms timer, about 240 times a second for 60 drawn frames: here
 *   it runs once per animation frame, at the display's rate, and not at all in a hidden tab.
 * - The emulation's glBegin/glEnd keeps no current normal, and expects each vertex to carry the
 *   same attributes: the cube gives one normal per triangle, so here each vertex takes the
 *   current normal, as desktop GL does.
 * - exit() halts the program but leaves its frames coming: here the end of the program is the
 *   end of its frames, and the page learns the status through Module.onExit.
 */
mergeInto(LibraryManager.library, {
  // Runs once, as the module loads and before main, so that glutInit registers the mended
  // handlers.
  $GLUT__deps: ['$Browser', 'glutPostRedisplay', '$zelm3dMousemove', '$zelm3dKeydown'],
  $GLUT__postset: 'GLUT.onMousemove = zelm3dMousemove; GLUT.onKeydown = zelm3dKeydown(GLUT.onKeydown);',

  // GLUT's own handler, less its one fault: the callback gets the new position, not the last.
  $zelm3dMousemove__deps: ['$GLUT', '$Browser'],
  $zelm3dMousemove: function(event) {
    var lastX = Browser.mouseX;
    var lastY = Browser.mouseY;
    Browser.calculateMouseEvent(event);
    if (Browser.mouseX == lastX && Browser.mouseY == lastY) return;
    var callback = GLUT.buttons == 0 ? (event.target == Module['canvas'] && GLUT.passiveMotionFunc)
                                     : GLUT.motionFunc;
    if (callback) {
      event.preventDefault();
      GLUT.saveModifiers(event);
      {{{ makeDynCall('vii', 'callback') }}}(Browser.mouseX, Browser.mouseY);
    }
  },

  // The keyboard callback may end the program: its exit is caught here like any other end of a
  // callback, so the page shows no uncaught exception.
  $zelm3dKeydown__deps: ['$callUserCallback'],
  $zelm3dKeydown: function(keydown) {
    return function(event) {
      callUserCallback(function() { keydown(event); });
    };
  },

  glutWindowStatusFunc__deps: ['$callUserCallback'],
  glutWindowStatusFunc__sig: 'vi',
  glutWindowStatusFunc: function(func) {
    document.addEventListener('visibilitychange', function() {
      callUserCallback(function() {
        // GLUT_HIDDEN, GLUT_FULLY_RETAINED
        {{{ makeDynCall('vi', 'func') }}}(document.hidden ? 0 : 1);
      });
    });
  },

  $zelm3dIdle: {scheduled: false, calls: 0},
  glutIdleFunc__deps: ['$GLUT', '$Browser', '$zelm3dIdle', '$zelm3dIdleCalls', '$callUserCallback'],
  glutIdleFunc__sig: 'vi',
  glutIdleFunc: function(func) {
    GLUT.idleFunc = func;
    function frame() {
      zelm3dIdle.scheduled = false;
      if (!GLUT.idleFunc || ABORT) return;
      zelm3dIdle.calls++;
      callUserCallback(function() { {{{ makeDynCall('v', 'GLUT.idleFunc') }}}(); });
      zelm3dIdle.scheduled = true;
      Browser.requestAnimationFrame(frame);
    }
    if (func && !zelm3dIdle.scheduled) {
      zelm3dIdle.scheduled = true;
      Browser.requestAnimationFrame(frame);
    }
  },

  $zelm3dNormal: [0, 0, 1],
  glNormal3fv__deps: ['$zelm3dNormal'],
  glNormal3fv: function(p) {
    zelm3dNormal[0] = {{{ makeGetValue('p', '0', 'float') }}};
    zelm3dNormal[1] = {{{ makeGetValue('p', '4', 'float') }}};
    zelm3dNormal[2] = {{{ makeGetValue('p', '8', 'float') }}};
  },
  glVertex3fv__deps: ['$zelm3dNormal', 'glNormal3f', 'glVertex3f'],
  glVertex3fv: function(p) {
    _glNormal3f(zelm3dNormal[0], zelm3dNormal[1], zelm3dNormal[2]);
    _glVertex3f({{{ makeGetValue('p', '0', 'float') }}}, {{{ makeGetValue('p', '4', 'float') }}},
                {{{ makeGetValue('p', '8', 'float') }}});
  },

  // C's exit(), which Emscripten's runtime would otherwise keep alive.
  exit__sig: 'vi',
  exit: function(code) {
    EXITSTATUS = code;
    ABORT = true; // no frame, idle call or callback runs after this
    if (Module['onExit']) Module['onExit'](code);
    throw new ExitStatus(code);
  },

  // What the page's tests read: the idle callbacks run so far.
  $zelm3dIdleCalls__deps: ['$zelm3dIdle'],
  $zelm3dIdleCalls__postset: 'Module["zelm3dIdleCalls"] = zelm3dIdleCalls;',
  $zelm3dIdleCalls: function() { return zelm3dIdle.calls; },
});
