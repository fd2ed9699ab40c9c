/*
 * Glue between the viewer's unchanged C and C++ sources and Emscripten's GLUT and fixed-function
 * GL emulation (Debian's Emscripten 3.1.6), linked with --js-library. Each entry mends one place
 * where the browser's GLUT differs from the desktop's, so that the page behaves as the window:
 *
 * - glutWindowStatusFunc is missing: here the page's visibility is the window's status, so a
 *   hidden tab is a hidden window and the trackball asks for no spin frames, told when the loop
 *   starts as freeglut tells it at the window's map. A new callback replaces the last, and NULL
 *   removes it.
 * - GLUT's motion callback is handed the pointer's previous position: every drag step would come
 *   one event late, its first doing nothing and its last never arriving.
 * - The idle callback runs on a 4 ms timer, about 240 times a second for 60 drawn frames: here
 *   it runs once per animation frame, at the display's rate, in one loop however often it is
 *   set, and not at all in a hidden tab.
 * - The emulation's glBegin/glEnd keeps no current normal, colour or texture coordinate, and
 *   expects each vertex to carry the same attributes: a normal or a colour given once for many
 *   vertices, or outside glBegin, is lost, and a vertex without one aborts the frame ("numVertexes
 *   must be an integer"). Here glNormal*, glColor* and glTexCoord2* set GL's current values and
 *   every vertex takes them, as desktop GL does, whichever of the calls a program mixes inside
 *   glBegin and out. The emulation's lighting has no GL_COLOR_MATERIAL: here, while it is on,
 *   the current colour is the material's ambient and diffuse colour (or what glColorMaterial
 *   chose), once for each glBegin/glEnd, as the emulation's lighting takes the material whole.
 * - exit() halts the program but leaves its frames coming, and from a mouse, motion or idle
 *   callback it escapes as an uncaught exception: here the end of the program is the end of its
 *   frames and callbacks, from whichever callback it comes, and the page learns the status
 *   through Module.onExit.
 * - Touches reach the program as the plain left button, through listeners that cannot stop the
 *   page from scrolling: here one finger or a pen on the canvas is the middle button, as a
 *   pointer drag captured by the canvas until it lifts, and a second finger turns nothing. The
 *   page keeps its own scrolling and zooming off the canvas.
 * - glutInitWindowSize sets the canvas's backing store to the size asked, so on a screen of two
 *   device pixels to the CSS pixel the browser blurs 300 x 300 pixels over 600 x 600. Here the
 *   size asked is in CSS pixels: the canvas's size where the page's CSS does not size it, and its
 *   bound where it does; glutReshapeWindow sets it as asked, and glutFullScreen fills the screen
 *   with it. The backing store has the canvas's laid-out size times the pixel ratio, read again
 *   whenever either changes: a browser zoom, a move to another screen, a narrower page. GLUT's
 *   window is the backing store: its size, the reshape callback's and the pointer's coordinates
 *   are all in device pixels. Proxied to a worker, where the canvas is a stand-in with no
 *   layout, the size asked is the backing store's, as Emscripten's GLUT has it.
 * - The wheel's listener asks to cancel the scroll from a passive listener, which the browser
 *   refuses with a console error, and takes Chromium's wheel up for down: here the wheel reaches
 *   the mouse callback as freeglut's does, a press and a release of button 3 (up) or 4 (down),
 *   and scrolls the page as on any page.
 * - Built with -sEXIT_RUNTIME, a program would end after its first input or idle call, as the
 *   runtime has nothing to keep it alive between them: here it runs from glutMainLoop until it
 *   exits, and one whose main returns without the loop ends there, as on the desktop.
 * - A touch that the browser cancels (pointercancel) ends the drag as a held hand's release,
 *   not as a flick.
 * - The browser hands a program one motion a frame, and whole pixels of it: where the program
 *   links the trackball and exports gltb_on_motion_at, every sample the pointer took since the
 *   last event (getCoalescedEvents) goes to it with its own timeStamp and fractional position in
 *   GLUT's window pixels.
 */
mergeInto(LibraryManager.library, {
  // Runs once, as the module loads and before main, so that glutInit registers the mended
  // handlers.
  $GLUT__deps: ['$Browser', 'glutPostRedisplay', '$zelm3dMousemove', '$zelm3dWheel',
    '$zelm3dCaught', '$zelm3dPointer'],
  $GLUT__postset: [
    'GLUT.onMousemove = zelm3dCaught(zelm3dMousemove);',
    'GLUT.onMouseWheel = zelm3dCaught(zelm3dWheel);',
    'GLUT.onKeydown = zelm3dCaught(GLUT.onKeydown);',
    'GLUT.onKeyup = zelm3dCaught(GLUT.onKeyup);',
    'GLUT.onMouseButtonDown = zelm3dCaught(GLUT.onMouseButtonDown);',
    'GLUT.onMouseButtonUp = zelm3dCaught(GLUT.onMouseButtonUp);',
    'GLUT.touchHandler = function() {};',
    'zelm3dPointer.listen();',
  ].join(' '),

  // A handler whose callbacks may end the program: its exit is caught here like any other end
  // of a callback, so the page shows no uncaught exception, and after the end it does nothing.
  // The runtime's own wrapper would also end a program built with -sEXIT_RUNTIME after any event
  // that came before its glutMainLoop, in the middle of its main.
  $zelm3dCaught__deps: ['$handleException'],
  $zelm3dCaught: function(handler) {
    return function(event) {
      if (ABORT || runtimeExited) return;
      try {
        handler(event);
      } catch (e) {
        handleException(e);
      }
    };
  },

  // Takes the event's position, in GLUT's window pixels, as the pointer's; false if its whole
  // pixel, which is all the program is handed, has not changed since the last, as an X server
  // sends no motion within a pixel: a finger at rest keeps moving by fractions of one.
  $zelm3dMoved__deps: ['$Browser'],
  $zelm3dMoved: function(event) {
    var lastX = Browser.mouseX | 0, lastY = Browser.mouseY | 0;
    Browser.calculateMouseEvent(event);
    return (Browser.mouseX | 0) != lastX || (Browser.mouseY | 0) != lastY;
  },

  // GLUT's own handler, less its one fault: the callback gets the new position, not the last.
  $zelm3dMousemove__deps: ['$GLUT', '$zelm3dMoved'],
  $zelm3dMousemove: function(event) {
    if (!zelm3dMoved(event)) return;
    var callback = GLUT.buttons == 0 ? (event.target == Module['canvas'] && GLUT.passiveMotionFunc)
                                     : GLUT.motionFunc;
    if (callback) {
      event.preventDefault();
      GLUT.saveModifiers(event);
      {{{ makeDynCall('vii', 'callback') }}}(Browser.mouseX, Browser.mouseY);
    }
  },

  // The wheel over the canvas as freeglut has it, a press and a release of button 3 (up) or 4
  // (down), leaving the scroll to the page. The browser's delta is positive upwards for the
  // older 'mousewheel' event, which GLUT listens to, and downwards for the others.
  $zelm3dWheel__deps: ['$GLUT', '$Browser'],
  $zelm3dWheel: function(event) {
    if (event.target != Module['canvas'] || !GLUT.mouseFunc) return;
    Browser.calculateMouseEvent(event);
    var delta = Browser.getMouseWheelDelta(event);
    if (delta == 0) return;
    var up = event.type == 'mousewheel' ? delta > 0 : delta < 0;
    var button = up ? 3 : 4;
    GLUT.saveModifiers(event);
    {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(button, 0/*GLUT_DOWN*/, Browser.mouseX, Browser.mouseY);
    if (GLUT.mouseFunc && !ABORT) {
      {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(button, 1/*GLUT_UP*/, Browser.mouseX, Browser.mouseY);
    }
  },

  // Where the program links the trackball and exports its gltb_on_motion_at, every sample the
  // pointer took since the browser's last event goes to it, each at its own time and fractional
  // position in GLUT's window pixels, before the GLUT callback: the browser hands a program one
  // motion a frame, and the trackball then follows the pointer at its own rate. The callback's
  // plain call changes nothing once motions come with times.
  $zelm3dHandSamples: function(event) {
    var take = Module['_gltb_on_motion_at'];
    var canvas = Module['canvas'];
    if (!take || !canvas) return;
    var box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return;
    var scaleX = canvas.width / box.width, scaleY = canvas.height / box.height;
    var samples = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    if (!samples.length) samples = [event];
    for (var i = 0; i < samples.length; i++) {
      var sample = samples[i];
      take((sample.clientX - box.left) * scaleX, (sample.clientY - box.top) * scaleY,
           sample.timeStamp);
    }
  },

  // One finger or pen on the canvas at a time, as the middle button: `id` is its pointer, or
  // null.
  $zelm3dPointer__deps: ['$GLUT', '$Browser', '$zelm3dCaught', '$zelm3dMoved', '$zelm3dHandSamples'],
  $zelm3dPointer: {
    id: null,
    cancelled: null, // the timer of a cancelled touch's release, or null
    release: null,
    listen: function() {
      var canvas = Module['canvas'];
      if (!canvas || !canvas.addEventListener) return;
      var pointer = zelm3dPointer;
      // A finger on the canvas turns the cube: the page neither scrolls nor zooms under it.
      canvas.style.touchAction = 'none';
      // Where the pointer is, with the keys held; false if it has not moved since.
      function at(event) {
        GLUT.saveModifiers(event);
        return zelm3dMoved(event);
      }
      function button(state) {
        if (GLUT.mouseFunc) {
          {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(1/*GLUT_MIDDLE_BUTTON*/, state, Browser.mouseX, Browser.mouseY);
        }
      }
      canvas.addEventListener('pointerdown', zelm3dCaught(function(event) {
        if (event.pointerType == 'mouse') return; // the mouse's own buttons, as GLUT has them
        // Neither the page's compatibility mouse events nor a gesture of the browser's follow.
        event.preventDefault();
        if (pointer.id !== null) return; // a second finger turns nothing
        if (pointer.cancelled) pointer.release();
        pointer.id = event.pointerId;
        try {
          canvas.setPointerCapture(event.pointerId);
        } catch (e) {}
        at(event);
        button(0/*GLUT_DOWN*/);
      }), {passive: false});
      canvas.addEventListener('pointermove', zelm3dCaught(function(event) {
        if (event.pointerId !== pointer.id) return;
        zelm3dHandSamples(event);
        if (!at(event) || !GLUT.motionFunc) return;
        {{{ makeDynCall('vii', 'GLUT.motionFunc') }}}(Browser.mouseX, Browser.mouseY);
      }));
      // The mouse's samples during a drag, wherever the pointer is: GLUT follows its drag off the
      // canvas too. Pointer events come before the mouse events that GLUT takes, so the release's
      // own sample, at the time the hand let go, comes before GLUT's release: the release is
      // timed on the hand's clock however late the page takes it.
      function mouseSamples(event) {
        if (event.pointerType == 'mouse' && GLUT.buttons != 0) zelm3dHandSamples(event);
      }
      window.addEventListener('pointermove', zelm3dCaught(mouseSamples));
      window.addEventListener('pointerup', zelm3dCaught(mouseSamples));
      canvas.addEventListener('pointerup', zelm3dCaught(function(event) {
        if (event.pointerId !== pointer.id) return;
        pointer.id = null;
        zelm3dHandSamples(event); // the lift's place and time, before the release
        at(event);
        button(1/*GLUT_UP*/);
      }));
      // The browser took the touch away (a system gesture, a call): the hand never let go while
      // moving, so its release comes as a held hand's would, once any quick-release window has
      // passed, at the last place it was; a new touch before then takes the release first.
      canvas.addEventListener('pointercancel', zelm3dCaught(function(event) {
        if (event.pointerId !== pointer.id) return;
        pointer.id = null;
        pointer.cancelled = setTimeout(zelm3dCaught(pointer.release), 100);
      }));
      pointer.release = function() {
        clearTimeout(pointer.cancelled);
        pointer.cancelled = null;
        button(1/*GLUT_UP*/);
      };
    },
  },

  // The window's size in CSS pixels; its backing store follows in device pixels. Proxied to a
  // worker, the canvas is a stand-in with no layout to follow: there the size is the backing
  // store's, as Emscripten's GLUT has it.
  glutInitWindowSize__deps: ['$GLUT', '$Browser', '$zelm3dBackingStore'],
  glutInitWindowSize__sig: 'vii',
  glutInitWindowSize: function(width, height) {
    GLUT.initWindowWidth = width;
    GLUT.initWindowHeight = height;
    if (ENVIRONMENT_IS_WORKER) {
      Browser.setCanvasSize(width, height);
      return;
    }
    var canvas = Module['canvas'];
    canvas.style.aspectRatio = width + ' / ' + height;
    if (zelm3dBackingStore.sizedByThePage(canvas)) {
      // The page's layout fills the size asked, narrower where the page is.
      canvas.style.maxWidth = 'min(100%, ' + width + 'px)';
    } else {
      // Nothing of the page's sizes it: the canvas takes the size asked, as on the desktop, and
      // not its backing store's, which would grow it with every reshape at a ratio above 1.
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    }
    zelm3dBackingStore.follow(canvas);
  },

  // The size asked, as it stands: the page's bounds no longer hold it, and the window is reshaped
  // at once, in device pixels.
  glutReshapeWindow__deps: ['$GLUT', '$Browser', '$zelm3dBackingStore', 'glutPostRedisplay'],
  glutReshapeWindow__sig: 'vii',
  glutReshapeWindow: function(width, height) {
    Browser.exitFullscreen();
    if (ENVIRONMENT_IS_WORKER) {
      Browser.setCanvasSize(width, height, true);
      if (GLUT.reshapeFunc) {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(width, height);
      _glutPostRedisplay();
      return;
    }
    var canvas = Module['canvas'];
    canvas.style.maxWidth = 'none';
    canvas.style.aspectRatio = width + ' / ' + height;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    zelm3dBackingStore.follow(canvas);
    zelm3dBackingStore.measure(true, true);
  },

  // GLUT's loop begins with a reshape of the window as it is, its backing store in device pixels,
  // and the window's status, as freeglut calls the callback when it maps the window. From here a
  // GLUT program lives on its events until it exits, with -sEXIT_RUNTIME too; one whose main
  // returns without the loop ends there, as on the desktop.
  glutMainLoop__deps: ['$Browser', '$zelm3dBackingStore', 'glutPostRedisplay',
    '$runtimeKeepalivePush', '$zelm3dWindowStatus'],
  glutMainLoop__sig: 'v',
  glutMainLoop: function() {
    runtimeKeepalivePush();
    if (zelm3dBackingStore.canvas) {
      zelm3dBackingStore.measure(true, true);
    } else {
      Browser.updateResizeListeners();
    }
    if (zelm3dWindowStatus.listener) zelm3dWindowStatus.listener();
    _glutPostRedisplay();
    throw 'unwind';
  },

  // The whole screen: while it lasts the canvas fills it, with no bound of its own, and its
  // backing store follows; afterwards the canvas's own size comes back. In a worker, as
  // Emscripten's GLUT has it: the backing store takes the screen's size.
  glutFullScreen__deps: ['$GLUT', '$Browser', '$zelm3dBackingStore'],
  glutFullScreen__sig: 'v',
  glutFullScreen: function() {
    var canvas = Module['canvas'];
    if (ENVIRONMENT_IS_WORKER) {
      GLUT.windowWidth = canvas.width;
      GLUT.windowHeight = canvas.height;
      document.addEventListener('fullscreenchange', GLUT.onFullscreenEventChange, true);
      document.addEventListener('webkitfullscreenchange', GLUT.onFullscreenEventChange, true);
      Browser.requestFullscreen(false, false);
      return;
    }
    zelm3dBackingStore.follow(canvas);
    var style = canvas.getAttribute('style');
    function change() {
      var full = document.fullscreenElement || document.webkitFullscreenElement;
      if (full) {
        canvas.style.width = canvas.style.height = '100%';
        canvas.style.maxWidth = 'none';
        canvas.style.aspectRatio = 'auto';
      } else {
        document.removeEventListener('fullscreenchange', change);
        document.removeEventListener('webkitfullscreenchange', change);
        if (style === null) canvas.removeAttribute('style'); else canvas.setAttribute('style', style);
      }
      zelm3dBackingStore.measure(true, true);
    }
    document.addEventListener('fullscreenchange', change);
    document.addEventListener('webkitfullscreenchange', change);
    Browser.requestFullscreen(false, false);
  },

  // Keeps the canvas's backing store at its laid-out size in device pixels, and tells the
  // program each change as a reshape.
  $zelm3dBackingStore__deps: ['$Browser', '$callUserCallback', 'glutPostRedisplay'],
  $zelm3dBackingStore: {
    canvas: null,
    devicePixels: null, // the canvas's size in device pixels, as the browser last counted it
    // Whether the page's CSS sizes the canvas: its laid-out width does not follow the backing
    // store's, which is the canvas's own size where nothing else sizes it.
    sizedByThePage: function(canvas) {
      var width = canvas.width;
      var before = canvas.getBoundingClientRect().width;
      canvas.width = width + 100;
      var after = canvas.getBoundingClientRect().width;
      canvas.width = width;
      return after == before;
    },
    follow: function(canvas) {
      var first = !zelm3dBackingStore.canvas;
      zelm3dBackingStore.canvas = canvas;
      zelm3dBackingStore.measure(false);
      if (!first) return;
      // A new layout size, from the page's width or a browser zoom.
      // The observer's device-pixel size is the browser's own count of the pixels it draws the
      // canvas on, where it has one.
      if (typeof ResizeObserver != 'undefined') {
        var observer = new ResizeObserver(function(entries) {
          var size = entries[entries.length - 1].devicePixelContentBoxSize;
          zelm3dBackingStore.devicePixels = size && size[0] ? [size[0].inlineSize, size[0].blockSize] : null;
          zelm3dBackingStore.measure(true);
        });
        try {
          observer.observe(canvas, {box: 'device-pixel-content-box'});
        } catch (e) {
          observer.observe(canvas);
        }
      }
      // A zoom changes the pixel ratio and the page's viewport, not always the canvas's size.
      window.addEventListener('resize', function() { zelm3dBackingStore.measure(true); });
      // A new pixel ratio with nothing else changed: a move to another screen.
      (function watchRatio() {
        if (!window.matchMedia) return;
        var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', function() {
          zelm3dBackingStore.measure(true);
          watchRatio();
        }, {once: true});
      })();
    },
    // Shifts and scales the canvas, as the page shows it, onto whole device pixels: its corner on
    // one, and its size that of its backing store, `width` x `height`. At a ratio such as 1.75
    // a layout in CSS pixels puts it between device pixels, and the browser would blend every
    // pixel of the picture with its neighbour.
    snap: function(canvas, rect, ratio, width, height) {
      var x = rect.left * ratio, y = rect.top * ratio;
      var dx = (Math.round(x) - x) / ratio, dy = (Math.round(y) - y) / ratio;
      var sx = width / (rect.width * ratio), sy = height / (rect.height * ratio);
      if (dx == 0 && dy == 0 && sx == 1 && sy == 1) return;
      canvas.style.transformOrigin = '0 0';
      canvas.style.transform = 'translate(' + dx + 'px, ' + dy + 'px) scale(' + sx + ', ' + sy + ')';
    },
    // Sizes the backing store as the canvas's laid-out size times the pixel ratio, and with
    // `tell` reshapes the program's window and redraws it where the size changed, or with
    // `always` too where it did not.
    measure: function(tell, always) {
      // An ended program draws no more: a new backing store would wipe its last picture.
      if (ABORT) return;
      var canvas = zelm3dBackingStore.canvas;
      // The canvas as the page lays it out, without the glue's own shift onto device pixels.
      canvas.style.transform = '';
      var rect = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      var width = Math.round(rect.width * ratio), height = Math.round(rect.height * ratio);
      // The browser's own count where it agrees with the layout's: it then places the canvas on
      // device pixels itself. Under a device's emulation it counts CSS pixels, and disagrees.
      var own = zelm3dBackingStore.devicePixels;
      if (own && Math.abs(own[0] - rect.width * ratio) <= 1 &&
          Math.abs(own[1] - rect.height * ratio) <= 1) {
        width = own[0];
        height = own[1];
      } else {
        zelm3dBackingStore.snap(canvas, rect, ratio, width, height);
      }
      var same = canvas.width == width && canvas.height == height;
      if (width < 1 || height < 1 || (same && !always)) return;
      if (!same) {
        canvas.width = width;
        canvas.height = height;
      }
      if (tell) {
        callUserCallback(function() {
          Browser.updateResizeListeners();
          _glutPostRedisplay();
        });
      }
    },
  },

  $zelm3dWindowStatus: {listener: null},
  glutWindowStatusFunc__deps: ['$callUserCallback', '$zelm3dWindowStatus'],
  glutWindowStatusFunc__sig: 'vi',
  glutWindowStatusFunc: function(func) {
    if (zelm3dWindowStatus.listener) {
      document.removeEventListener('visibilitychange', zelm3dWindowStatus.listener);
      zelm3dWindowStatus.listener = null;
    }
    if (!func) return;
    zelm3dWindowStatus.listener = function() {
      callUserCallback(function() {
        // GLUT_HIDDEN, GLUT_FULLY_RETAINED
        {{{ makeDynCall('vi', 'func') }}}(document.hidden ? 0 : 1);
      });
    };
    document.addEventListener('visibilitychange', zelm3dWindowStatus.listener);
  },

  // The idle callback's one loop: at most one animation frame is ever asked for.
  $zelm3dIdle__deps: ['$GLUT', '$Browser', '$callUserCallback'],
  $zelm3dIdle: {
    scheduled: false,
    calls: 0,
    schedule: function() {
      if (!GLUT.idleFunc || zelm3dIdle.scheduled || ABORT) return;
      zelm3dIdle.scheduled = true;
      Browser.requestAnimationFrame(zelm3dIdle.frame);
    },
    frame: function() {
      zelm3dIdle.scheduled = false;
      if (!GLUT.idleFunc || ABORT) return;
      zelm3dIdle.calls++;
      callUserCallback(function() { {{{ makeDynCall('v', 'GLUT.idleFunc') }}}(); });
      zelm3dIdle.schedule();
    },
  },
  glutIdleFunc__deps: ['$GLUT', '$zelm3dIdle', '$zelm3dIdleCalls'],
  glutIdleFunc__sig: 'vi',
  glutIdleFunc: function(func) {
    GLUT.idleFunc = func;
    zelm3dIdle.schedule();
  },

  // Emscripten's GLUT has one window, id 1 once it is created, and lacks these two calls of
  // GLUT's for the current window and for posting a window's redisplay.
  glutGetWindow__sig: 'i',
  glutGetWindow: function() {
    return Module.ctx ? 1 : 0;
  },
  glutPostWindowRedisplay__deps: ['glutPostRedisplay'],
  glutPostWindowRedisplay__sig: 'vi',
  glutPostWindowRedisplay: function(window) {
    if (window == 1) _glutPostRedisplay();
  },

  // GL's current normal, which the emulation lacks: glNormal sets it, inside glBegin/glEnd or
  // out, and every vertex takes it, as each vertex there must carry the same attributes. The
  // emulation's own glNormal3fv and glVertex*fv would call its own glNormal3f and glVertex*f.
  $zelm3dNormal: [0, 0, 1],
  glNormal3f__deps: ['$zelm3dNormal'],
  glNormal3f: function(x, y, z) {
    zelm3dNormal[0] = x;
    zelm3dNormal[1] = y;
    zelm3dNormal[2] = z;
  },
  // GL's current colour and texture coordinate, kept as the normal is: from the first glBegin
  // after a program gave one, every vertex of the glBegin carries it, so that a program that
  // never gives one draws as before. `batch` is what the vertices of this glBegin carry, fixed at
  // its first vertex.
  $zelm3dCurrent__deps: ['$GLImmediate', '$GLEmulation'],
  $zelm3dCurrent__postset: 'zelm3dCurrent.followColourMaterial();',
  $zelm3dCurrent: {
    colour: [1, 1, 1, 1],
    texCoord: [0, 0],
    given: {colour: false, texCoord: false},
    batch: {colour: false, texCoord: false},
    // GL_COLOR_MATERIAL, and the material's colours that glColorMaterial has the colour set
    colourMaterial: false,
    materialMode: 0x1602, // GL_AMBIENT_AND_DIFFUSE
    setColour: function(r, g, b, a) {
      var colour = zelm3dCurrent.colour;
      colour[0] = Math.max(Math.min(r, 1), 0);
      colour[1] = Math.max(Math.min(g, 1), 0);
      colour[2] = Math.max(Math.min(b, 1), 0);
      colour[3] = Math.max(Math.min(a, 1), 0);
      zelm3dCurrent.given.colour = true;
      // Arrays drawn without colours of their own take it too.
      if (GLImmediate.clientColor) GLImmediate.clientColor.set(colour);
      zelm3dCurrent.takeColour();
    },
    setTexCoord: function(u, v) {
      zelm3dCurrent.texCoord[0] = u;
      zelm3dCurrent.texCoord[1] = v;
      zelm3dCurrent.given.texCoord = true;
    },
    takeColour: function() {
      if (!zelm3dCurrent.colourMaterial) return;
      var mode = zelm3dCurrent.materialMode, colour = zelm3dCurrent.colour;
      if (mode == 0x1200 || mode == 0x1602) GLEmulation.materialAmbient.set(colour);
      if (mode == 0x1201 || mode == 0x1602) GLEmulation.materialDiffuse.set(colour);
      if (mode == 0x1202) GLEmulation.materialSpecular.set(colour);
      if (mode == 0x1600) GLEmulation.materialEmission.set(colour);
    },
    // The emulation drops GL_COLOR_MATERIAL in its glEnable, glDisable and glIsEnabled, which it
    // puts in place as the module loads: these go in front of them.
    followColourMaterial: function() {
      var enable = _glEnable, disable = _glDisable, isEnabled = _glIsEnabled;
      _glEnable = _emscripten_glEnable = function(cap) {
        if (cap != 0x0B57) return enable(cap);
        zelm3dCurrent.colourMaterial = true;
        zelm3dCurrent.takeColour();
      };
      _glDisable = _emscripten_glDisable = function(cap) {
        if (cap != 0x0B57) return disable(cap);
        zelm3dCurrent.colourMaterial = false;
      };
      _glIsEnabled = _emscripten_glIsEnabled = function(cap) {
        return cap == 0x0B57 ? (zelm3dCurrent.colourMaterial ? 1 : 0) : isEnabled(cap);
      };
    },
  },
  // The emulation's other glColor* and glTexCoord2* call its own copies of these, by the
  // emscripten_ names.
  glColor4f__deps: ['$zelm3dCurrent'],
  glColor4f: function(r, g, b, a) { zelm3dCurrent.setColour(r, g, b, a); },
  emscripten_glColor4f__deps: ['$zelm3dCurrent'],
  emscripten_glColor4f: function(r, g, b, a) { zelm3dCurrent.setColour(r, g, b, a); },
  glTexCoord2i__deps: ['$zelm3dCurrent'],
  glTexCoord2i: function(u, v) { zelm3dCurrent.setTexCoord(u, v); },
  emscripten_glTexCoord2i__deps: ['$zelm3dCurrent'],
  emscripten_glTexCoord2i: function(u, v) { zelm3dCurrent.setTexCoord(u, v); },
  glTexCoord2f__deps: ['$zelm3dCurrent'],
  glTexCoord2f: function(u, v) { zelm3dCurrent.setTexCoord(u, v); },
  glColorMaterial__deps: ['$zelm3dCurrent'],
  glColorMaterial: function(face, mode) {
    zelm3dCurrent.materialMode = mode;
    zelm3dCurrent.takeColour();
  },
  $zelm3dVertex__deps: ['$GLImmediate', '$zelm3dNormal', '$zelm3dCurrent'],
  $zelm3dVertex: function(x, y, z, w) {
    var data = GLImmediate.vertexData, current = zelm3dCurrent;
    if (GLImmediate.vertexCounter == 0) {
      current.batch.colour = current.given.colour;
      current.batch.texCoord = current.given.texCoord;
    }
    data[GLImmediate.vertexCounter++] = zelm3dNormal[0];
    data[GLImmediate.vertexCounter++] = zelm3dNormal[1];
    data[GLImmediate.vertexCounter++] = zelm3dNormal[2];
    GLImmediate.addRendererComponent(GLImmediate.NORMAL, 3, GLctx.FLOAT);
    if (current.batch.colour) {
      // Four bytes in the place of one float, as the emulation's own glColor writes them.
      var start = GLImmediate.vertexCounter << 2;
      for (var i = 0; i < 4; i++) GLImmediate.vertexDataU8[start + i] = current.colour[i] * 255;
      GLImmediate.vertexCounter++;
      GLImmediate.addRendererComponent(GLImmediate.COLOR, 4, GLctx.UNSIGNED_BYTE);
    }
    if (current.batch.texCoord) {
      data[GLImmediate.vertexCounter++] = current.texCoord[0];
      data[GLImmediate.vertexCounter++] = current.texCoord[1];
      GLImmediate.addRendererComponent(GLImmediate.TEXTURE0, 2, GLctx.FLOAT);
    }
    data[GLImmediate.vertexCounter++] = x;
    data[GLImmediate.vertexCounter++] = y;
    data[GLImmediate.vertexCounter++] = z;
    data[GLImmediate.vertexCounter++] = w;
    GLImmediate.addRendererComponent(GLImmediate.VERTEX, 4, GLctx.FLOAT);
  },
  glVertex2f__deps: ['$zelm3dVertex'],
  glVertex2f: function(x, y) { zelm3dVertex(x, y, 0, 1); },
  glVertex3f__deps: ['$zelm3dVertex'],
  glVertex3f: function(x, y, z) { zelm3dVertex(x, y, z, 1); },
  glVertex4f__deps: ['$zelm3dVertex'],
  glVertex4f: function(x, y, z, w) { zelm3dVertex(x, y, z, w); },
  glNormal3fv__deps: ['glNormal3f'],
  glNormal3fv: function(p) {
    _glNormal3f({{{ makeGetValue('p', '0', 'float') }}}, {{{ makeGetValue('p', '4', 'float') }}},
                {{{ makeGetValue('p', '8', 'float') }}});
  },
  glVertex2fv__deps: ['$zelm3dVertex'],
  glVertex2fv: function(p) {
    zelm3dVertex({{{ makeGetValue('p', '0', 'float') }}}, {{{ makeGetValue('p', '4', 'float') }}}, 0, 1);
  },
  glVertex3fv__deps: ['$zelm3dVertex'],
  glVertex3fv: function(p) {
    zelm3dVertex({{{ makeGetValue('p', '0', 'float') }}}, {{{ makeGetValue('p', '4', 'float') }}},
                 {{{ makeGetValue('p', '8', 'float') }}}, 1);
  },
  glVertex4fv__deps: ['$zelm3dVertex'],
  glVertex4fv: function(p) {
    zelm3dVertex({{{ makeGetValue('p', '0', 'float') }}}, {{{ makeGetValue('p', '4', 'float') }}},
                 {{{ makeGetValue('p', '8', 'float') }}}, {{{ makeGetValue('p', '12', 'float') }}});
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
