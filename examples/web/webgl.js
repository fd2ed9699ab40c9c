// A lit cyan cube in plain WebGL, its model turned by the trackball: the page draws a frame only
// when the trackball says something moved.
import { createTrackball } from 'zelm3d-trackball';

const canvas = document.getElementById('view');
const gl = canvas.getContext('webgl');

const program = gl.createProgram();
for (const [type, source] of [
  [gl.VERTEX_SHADER, `attribute vec3 position, normal;
    uniform mat4 modelView, projection;
    varying vec3 eyeNormal;
    void main() {
      eyeNormal = mat3(modelView) * normal;
      gl_Position = projection * modelView * vec4(position, 1.0);
    }`],
  [gl.FRAGMENT_SHADER, `precision mediump float;
    varying vec3 eyeNormal;
    void main() {
      float lit = max(dot(normalize(eyeNormal), vec3(0.0, 0.0, 1.0)), 0.0);
      gl_FragColor = vec4(vec3(0.1, 0.8, 0.8) * (0.2 + 0.8 * lit), 1.0);
    }`],
]) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  gl.attachShader(program, shader);
}
gl.linkProgram(program);
gl.useProgram(program);

// The cube of edge 2: each face's four corners with its normal, as two triangles.
const vertices = [], indices = [];
for (const [axis, sign] of [[0, 1], [0, -1], [1, 1], [1, -1], [2, 1], [2, -1]]) {
  const u = (axis + 1) % 3, v = (axis + 2) % 3, first = vertices.length / 6;
  for (const [a, b] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) {
    const position = [0, 0, 0], normal = [0, 0, 0];
    position[axis] = sign;
    position[u] = a * sign;
    position[v] = b;
    normal[axis] = sign;
    vertices.push(...position, ...normal);
  }
  indices.push(first, first + 1, first + 2, first, first + 2, first + 3);
}
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(vertices), gl.STATIC_DRAW);
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(indices), gl.STATIC_DRAW);
for (const [name, offset] of [['position', 0], ['normal', 12]]) {
  const at = gl.getAttribLocation(program, name);
  gl.enableVertexAttribArray(at);
  gl.vertexAttribPointer(at, 3, gl.FLOAT, false, 24, offset);
}
gl.enable(gl.DEPTH_TEST);
gl.enable(gl.CULL_FACE);

// 45 degrees of vertical field, the cube 6 units in front of the eye.
const near = 1, far = 20, f = 1 / Math.tan(Math.PI / 8);
const projection = new Float32Array([f, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
  0, 0, 2 * far * near / (near - far), 0]);
const modelViewAt = gl.getUniformLocation(program, 'modelView');
gl.uniformMatrix4fv(gl.getUniformLocation(program, 'projection'), false, projection);

const trackball = await createTrackball();
const modelView = new Float32Array(16);

function draw() {
  const ratio = devicePixelRatio;
  canvas.width = Math.round(canvas.clientWidth * ratio);
  canvas.height = Math.round(canvas.clientHeight * ratio);
  gl.viewport(0, 0, canvas.width, canvas.height);
  // The rotation with the eye's translation on its left: the cube turns about its centre.
  trackball.matrix(modelView);
  modelView[14] = -6;
  gl.uniformMatrix4fv(modelViewAt, false, modelView);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.drawElements(gl.TRIANGLES, indices.length, gl.UNSIGNED_SHORT, 0);
}

trackball.attach(canvas, { onChange: draw });
draw();
